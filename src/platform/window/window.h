// Window: window mode. Opens an SDL2 window with a software SDL_Renderer, feeds its mouse,
// wheel and touch events to the engine through DeliverInputEvent (in canvas pixels: renderer
// pixels with y growing upward), raises the application focus from the window's keyboard focus
// and the application pause from minimising / hiding (resume on restore), sends Return to the
// selected UI object,
// follows the engine's Screen both ways (the window system's resize sets the screen's size; a size
// set on the screen resizes the window), and draws every frame: the UI meshes of every canvas (in canvas order, graphics in hierarchy
// order, tinted by their colour fades, textured with their main textures) and then the frame's
// immediate GUI through Dear ImGui's SDL_Renderer backend. Graphics inside scroll views are
// clipped to the views' viewports.
//
// It hooks into the engine: events are pumped at the end of each frame (they take effect at the
// next frame's input stage), drawing runs in the draw stage. Closing the window asks the engine
// to quit. Without a Window the engine runs headless and builds the same meshes and GUI frames.
// A screenshot of a chosen frame is written as PNG right after that frame is drawn.
//
// Owner: the player (or a test); destroy it before the engine. Thread: main thread.
// Failures: the constructor throws std::runtime_error when SDL cannot open a window (no display);
// a screenshot that cannot be written is reported on the engine console.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui/color.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace hotshell::engine {

class Texture2D;

struct WindowOptions {
  std::string title = "hotshell";
  // The size comes from the engine's Screen.
  Color background{0.1f, 0.1f, 0.12f, 1};
};

class Window {
 public:
  Window(Engine& engine, WindowOptions options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Writes a PNG of the frame whose Time::frameCount is `frame`, once it is drawn.
  void ScreenshotAtFrame(int64_t frame, std::string png_path);
  // True once the requested screenshot was written.
  bool screenshotWritten() const { return screenshot_written_; }
  // RGBA pixels of the render target now (top row first), width * height * 4 bytes.
  std::vector<std::uint8_t> ReadPixels() const;
  int width() const;
  int height() const;

 private:
  struct CachedTexture {
    std::weak_ptr<Texture2D> source;
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
  };
  void PumpEvents();
  void Draw();
  void DrawCanvases();
  void DrawGui();
  SDL_Texture* TextureFor(const std::shared_ptr<Texture2D>& texture);
  void WriteScreenshot();

  Engine& engine_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  FrameHookId pump_hook_ = 0;
  FrameHookId draw_hook_ = 0;
  std::map<const Texture2D*, CachedTexture> textures_;
  SceneObjectRef gui_object_;
  bool gui_backend_ = false;
  int64_t screenshot_frame_ = -1;
  std::string screenshot_path_;
  bool screenshot_written_ = false;
  bool focused_ = false;  // the last focus and pause the window reported (each raised on change)
  bool paused_ = false;
  int asked_width_ = 0, asked_height_ = 0;  // the size last asked of the window system, until it answers
};

}  // namespace hotshell::engine
