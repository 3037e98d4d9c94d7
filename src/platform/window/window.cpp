/*
 * Connects an SDL window to the engine through two frame hooks that live as long as the Window. At
 * the end of a frame PumpEvents empties SDL's queue into engine input events and reconciles the
 * window's size with the engine's Screen. In the Draw stage Draw clears the target, submits the
 * canvas meshes, lays the ImGui output over them, takes a requested screenshot and presents. SDL
 * copies of engine textures are cached between frames and dropped once their source is gone. The
 * engine puts y = 0 at the bottom and SDL at the top, so positions are flipped in both directions.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/engine/input_event.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/gui_context.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/texture2d.h"

namespace hotshell::engine {
namespace {

// Clamps first, because converting an out-of-range float to Uint8 is undefined, then rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
Uint8 Channel(float v) {
  if (v <= 0) return 0;
  if (v >= 1) return 255;
  return static_cast<Uint8>(v * 255.0f + 0.5f);
}

// SDL numbers the middle button before the right one, while the engine's order is left, right,
// middle, so subtracting one would swap two buttons. Other buttons give -1 and PumpEvents drops
// them.
int MouseButtonIndex(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

// Acquires the SDL subsystems, the window and the renderer in that order; a failure at one of
// these steps releases the earlier ones before throwing, since the destructor does not run for a
// constructor that throws.
Window::Window(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("window: SDL cannot start video: ") + SDL_GetError());
  }
  const Screen& screen = engine_.screen();
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
  if (screen.fullScreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             screen.width(), screen.height(), flags);
  if (!window_) {
    // Copied before the cleanup, because later SDL calls may replace the error text.
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("window: cannot open a window: " + error);
  }
  // The software renderer draws the same pixels on every machine (and under a virtual display).
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    const std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("window: cannot create a renderer: " + error);
  }
  // Graphics without a texture blend by the renderer's draw mode; textured ones use the mode set
  // in TextureFor.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  GuiContext& gui = GuiContext::For(engine_);
  // Held as a reference that must be locked, since the GUI object may be destroyed before this
  // window.
  gui_object_ = engine_.RefOf(gui.gameObject());
  ImGui::SetCurrentContext(gui.imgui());
  // The backend keeps its data in the current ImGui context, so the context has to be selected
  // before this and every later backend call.
  gui_backend_ = ImGui_ImplSDLRenderer_Init(renderer_);
  if (gui_backend_) {
    // Creates the font texture now, so the first GUI frame already refers to it. The texture
    // is made from a colour copy of the shared glyph atlas (8 MB with the Chinese glyphs);
    // once uploaded the copy is dropped (another window converts the coverage again).
    ImGui_ImplSDLRenderer_NewFrame();
    ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    // ImGui's allocator made the copy, so its own macro frees it. The field must then be null, or
    // the atlas would free it a second time.
    IM_FREE(fonts->TexPixelsRGBA32);
    fonts->TexPixelsRGBA32 = nullptr;
  }

  pump_hook_ = engine_.AddFrameHook(FrameStage::EndOfFrame, [this] { PumpEvents(); });
  draw_hook_ = engine_.AddFrameHook(FrameStage::Draw, [this] { Draw(); });
  // Handles what opening the window has already queued, such as size and focus, without waiting
  // for the end of the first frame.
  PumpEvents();
}

Window::~Window() {
  // The hooks capture this, so they go before anything they use is torn down.
  engine_.RemoveFrameHook(pump_hook_);
  engine_.RemoveFrameHook(draw_hook_);
  // Textures belong to the renderer, which frees those left when it is destroyed, so they must be
  // released before it.
  for (auto& [key, cached] : textures_) SDL_DestroyTexture(cached.texture);
  textures_.clear();
  if (gui_backend_) {
    if (auto holder = gui_object_.lock(); holder && !holder->isDestroyed()) {
      if (auto* gui = holder->GetComponent<GuiContext>()) {
        ImGui::SetCurrentContext(gui->imgui());
        ImGui_ImplSDLRenderer_Shutdown();
      }
    }
  }
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The renderer's output size, which can differ from the window size that SDL uses for mouse
// positions. It is 0 if the query fails.
int Window::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

// Holds one request; a new call replaces the last. Draw compares the frame for equality, so it
// must be one that is still to be drawn.
void Window::ScreenshotAtFrame(int64_t frame, std::string png_path) {
  screenshot_frame_ = frame;
  screenshot_path_ = std::move(png_path);
  screenshot_written_ = false;
}

void Window::PumpEvents() {
  // Canvas pixels are the renderer's output pixels (origin bottom-left); SDL reports mouse
  // positions in window coordinates (origin top-left), which differ on a scaled display.
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  const float w = static_cast<float>(width());
  const float h = static_cast<float>(height());
  // A window 800 by 600 with an output of 1600 by 1200 gives a factor of 2, and a click at (100,
  // 50) becomes (200, 1100). A window size of 0 falls back to 1 instead of dividing by zero.
  const float sx = window_w > 0 ? w / static_cast<float>(window_w) : 1.0f;
  const float sy = window_h > 0 ? h / static_cast<float>(window_h) : 1.0f;
  auto canvas = [&](int x, int y) { return Vector2(static_cast<float>(x) * sx, h - static_cast<float>(y) * sy); };
  // Only builds the event; each case passes the result to DeliverInputEvent itself.
  auto deliver = [](InputEvent::Kind kind, Vector2 position = {}) {
    InputEvent event;
    event.kind = kind;
    event.position = position;
    return event;
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine_.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            engine_.screen().SetSize(e.window.data1, e.window.data2);
            asked_width_ = asked_height_ = 0;  // the window system answered
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST: {
            const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // SDL may repeat a state, so only a change is passed on. As focused_ starts false, a
            // loss before the first gain sends nothing.
            if (focused != focused_) {
              focused_ = focused;
              DeliverInputEvent(engine_, deliver(focused ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost));
            }
            break;
          }
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: {
            // A minimised or hidden window pauses the application; restoring it resumes it.
            const bool paused = e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN;
            // Several window events map to one state: hiding an already minimised window sends no
            // second Pause, and the first Shown sends no Resume.
            if (paused != paused_) {
              paused_ = paused;
              DeliverInputEvent(engine_, deliver(paused ? InputEvent::Kind::Pause : InputEvent::Kind::Resume));
            }
            break;
          }
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        DeliverInputEvent(engine_, deliver(InputEvent::Kind::MouseMove, canvas(e.motion.x, e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int b = MouseButtonIndex(e.button.button);
        if (b < 0) break;
        InputEvent event = deliver(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp,
                                   canvas(e.button.x, e.button.y));
        event.button = b;
        DeliverInputEvent(engine_, event);
        break;
      }
      case SDL_MOUSEWHEEL: {
        InputEvent event = deliver(InputEvent::Kind::Wheel);
        event.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
        DeliverInputEvent(engine_, event);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const InputEvent::Kind kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
                                      : e.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                                               : InputEvent::Kind::TouchMove;
        // Touch positions are fractions of the window; finger ids are 64-bit, the engine's small ints.
        InputEvent event = deliver(kind, {e.tfinger.x * w, h - e.tfinger.y * h});
        // Keeps the low 31 bits, so the int is never negative: 0x180000002 becomes 2. Down, move
        // and up of one finger get the same number.
        event.finger = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
        DeliverInputEvent(engine_, event);
        break;
      }
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
          if (EventSystem* es = EventSystem::current()) es->SendSubmitEventToSelectedObject();
        }
        break;
      default:
        break;
    }
  }
  // A screen size set by code or by --input resizes the window, once per size asked; the window
  // system's answer (SIZE_CHANGED, above) then sets the screen to the size the window got.
  const Screen& screen = engine_.screen();
  // Read again, because the events just handled may have resized the window.
  SDL_GetWindowSize(window_, &window_w, &window_h);
  // If code sets the screen to 1920x1080 on a 1280x720 window, the first pass asks for that size
  // and later passes stay silent while asked_ still matches. If the window system grants
  // 1900x1000, SIZE_CHANGED puts that into the screen and both sides agree again.
  if ((screen.width() != window_w || screen.height() != window_h) &&
      (screen.width() != asked_width_ || screen.height() != asked_height_)) {
    asked_width_ = screen.width();
    asked_height_ = screen.height();
    SDL_SetWindowSize(window_, asked_width_, asked_height_);
  }
}

// Returns the SDL copy of a texture, creating it on first use or after a size change and uploading
// pixels only when the version differs. Null means drawing without a texture, either because none
// was given or because SDL could not create one.
SDL_Texture* Window::TextureFor(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return nullptr;
  // The key is a bare address that keeps nothing alive; the weak source in the entry tells whether
  // it still names the same texture.
  CachedTexture& cached = textures_[texture.get()];
  if (cached.source.lock() != texture) {  // new, or a different texture at a reused address
    if (cached.texture) SDL_DestroyTexture(cached.texture);
    cached = CachedTexture{texture, nullptr, 0};
  }
  int tw = 0, th = 0;
  if (cached.texture) SDL_QueryTexture(cached.texture, nullptr, nullptr, &tw, &th);
  if (!cached.texture || tw != texture->width() || th != texture->height()) {
    if (cached.texture) SDL_DestroyTexture(cached.texture);
    cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       texture->width(), texture->height());
    if (!cached.texture) return nullptr;
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    // The new SDL texture has no pixels yet, so the version recorded for the old one must not
    // suppress the upload below.
    cached.version = 0;
  }
  if (cached.version != texture->version()) {
    // The last argument is the length of a row in bytes, at four bytes a pixel with no padding.
    SDL_UpdateTexture(cached.texture, nullptr, texture->data(), texture->width() * 4);
    cached.version = texture->version();
  }
  return cached.texture;
}

void Window::Draw() {
  const Color& bg = options_.background;
  SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
  SDL_RenderClear(renderer_);
  DrawCanvases();
  DrawGui();
  // Must come before the present, after which SDL no longer guarantees the contents of the target.
  if (screenshot_frame_ >= 0 && engine_.time().frameCount() == screenshot_frame_) WriteScreenshot();
  SDL_RenderPresent(renderer_);
  // Forget textures nobody holds any more.
  for (auto it = textures_.begin(); it != textures_.end();) {
    // The cache holds only weak references, so a texture released elsewhere loses its SDL copy at
    // the end of the next draw.
    if (it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Submits each graphic as its own triangle list. Later ones cover earlier ones, so the order of
// the loops is the stacking order.
void Window::DrawCanvases() {
  const float h = static_cast<float>(height());
  std::vector<SDL_Vertex> vertices;
  for (Canvas* canvas : Canvas::AllCanvases(engine_)) {
    if (canvas->renderMode() != RenderMode::ScreenSpaceOverlay) continue;
    for (Graphic* g : canvas->Graphics()) {
      const VertexHelper& mesh = g->mesh();
      if (mesh.currentIndexCount() == 0) continue;
      const RectTransform* rt = g->rectTransform();
      const Color tint = g->tint();
      const std::shared_ptr<Texture2D> texture = g->mainTexture();
      SDL_Texture* sdl_texture = TextureFor(texture);
      // Keep texture coordinates on texel centres: sampling exactly on the border of the
      // texture blends with the transparent outside (a no-sprite graphic samples (0, 0)).
      const float du = texture ? 0.5f / static_cast<float>(texture->width()) : 0;
      const float dv = texture ? 0.5f / static_cast<float>(texture->height()) : 0;
      vertices.clear();
      for (const UIVertex& v : mesh.vertices()) {
        SDL_Vertex out;
        // Mesh positions are local to the graphic's rectangle; without one they are taken as
        // canvas pixels. The flip below turns y = 700 on a 720-pixel target into 20.
        const Vector2 at = rt ? rt->TransformPoint({v.position.x, v.position.y}) : Vector2(v.position.x, v.position.y);
        out.position = {at.x, h - at.y};
        // The vertex colour is scaled to 0..1 and multiplied by the tint: 200 with a tint of 0.5
        // gives 100.
        out.color = {Channel(v.color.r / 255.0f * tint.r), Channel(v.color.g / 255.0f * tint.g),
                     Channel(v.color.b / 255.0f * tint.b), Channel(v.color.a / 255.0f * tint.a)};
        // Texture rows are stored top first.
        out.tex_coord = {std::clamp(v.uv0.x, du, 1 - du), std::clamp(1.0f - v.uv0.y, dv, 1 - dv)};
        vertices.push_back(out);
      }
      const std::optional<Rect> clip = ScrollClipRect(*g->gameObject());
      if (clip) {
        // SDL wants the top-left corner, which is the canvas rectangle's yMax: on a height of 720,
        // a yMax of 600 puts the top at 120.
        const SDL_Rect r{static_cast<int>(std::floor(clip->xMin())),
                         static_cast<int>(std::floor(h - clip->yMax())),
                         static_cast<int>(std::ceil(clip->width)), static_cast<int>(std::ceil(clip->height))};
        // Nothing shows through an empty viewport; leaving here, before the clip is set, means
        // there is none to undo.
        if (r.w <= 0 || r.h <= 0) continue;
        SDL_RenderSetClipRect(renderer_, &r);
      }
      SDL_RenderGeometry(renderer_, sdl_texture, vertices.data(),
                         static_cast<int>(vertices.size()), mesh.indices().data(),
                         mesh.currentIndexCount());
      // The clip is renderer state and would otherwise cut off the graphics that follow and the
      // GUI.
      if (clip) SDL_RenderSetClipRect(renderer_, nullptr);
    }
  }
}

// Does nothing when the backend failed to start, the GUI object is gone or there is no draw data,
// so canvases still appear without a GUI.
void Window::DrawGui() {
  if (!gui_backend_) return;
  auto holder = gui_object_.lock();
  if (!holder || holder->isDestroyed()) return;
  auto* gui = holder->GetComponent<GuiContext>();
  if (!gui) return;
  ImGui::SetCurrentContext(gui->imgui());
  ImGui_ImplSDLRenderer_NewFrame();
  if (ImDrawData* data = gui->drawData()) ImGui_ImplSDLRenderer_RenderDrawData(data);
}

// Empty when SDL cannot read the target, which WriteScreenshot uses to tell a failed read from a
// failed write.
std::vector<std::uint8_t> Window::ReadPixels() const {
  const int w = width();
  const int h = height();
  // The cast comes first so that the product is computed in size_t and not in int.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) != 0) {
    pixels.clear();
  }
  return pixels;
}

void Window::WriteScreenshot() {
  const std::vector<std::uint8_t> pixels = ReadPixels();
  const int w = width();
  const int h = height();
  // The empty test comes first, so the PNG writer never gets an empty buffer. Either failure
  // leaves screenshot_written_ false.
  if (pixels.empty() ||
      !stbi_write_png(screenshot_path_.c_str(), w, h, 4, pixels.data(), w * 4)) {
    Engine::ReportFailure("window screenshot " + screenshot_path_,
                          std::make_exception_ptr(std::runtime_error(
                              pixels.empty() ? SDL_GetError() : "cannot write the PNG file")));
    return;
  }
  screenshot_written_ = true;
}

}  // namespace hotshell::engine
