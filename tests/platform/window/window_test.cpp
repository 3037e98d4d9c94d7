#include "platform/window/window.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "logging/console_log_data.h"
#include "platform/engine/ui/image_file.h"
#include "platform/engine/ui/ui_world.h"
#include "support/virtual_display.h"
#include "ui/base_image.h"
#include "ui/circle_image.h"
#include "ui/radus_image.h"
#include "ui/show_log.h"
#include "ui/ui_button_extension.h"

#include <SDL.h>

namespace hotshell {
namespace {

using engine::Color;
using engine::Vector2;
using engine::testing::UiWorld;

struct Pixel {
  int r, g, b;
};

// The screenshot: top row first, so screen point (x, y) is row H - 1 - y.
class Png {
 public:
  explicit Png(const std::string& path) {
    data_ = stbi_load(path.c_str(), &w_, &h_, &n_, 4);
  }
  ~Png() { stbi_image_free(data_); }
  bool ok() const { return data_ != nullptr; }
  Pixel At(int x, int y) const {
    const unsigned char* p = data_ + (static_cast<std::size_t>(h_ - 1 - y) * w_ + x) * 4;
    return {p[0], p[1], p[2]};
  }
  // Whether some pixel of the screen rectangle is dominated by the given channel.
  bool Any(int x0, int y0, int x1, int y1, bool (*pred)(Pixel)) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (pred(At(x, y))) return true;
    return false;
  }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  unsigned char* data_ = nullptr;
  int w_ = 0, h_ = 0, n_ = 0;
};

bool IsBackground(Pixel p) { return p.r < 40 && p.g < 40 && p.b < 50; }

TEST(WindowTest, DrawsMeshesAndTheConsoleThatAScreenshotShows) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  setenv("SDL_VIDEODRIVER", "x11", 1);

  UiWorld world(1280, 720);
  // A blue radar triangle (200 wide) centred at (800, 400) sampling a white sprite, and a green
  // ring with no sprite (outer radius 100, band 30) centred at (1100, 400).
  auto white = engine::Sprite::Create(engine::Texture2D::whiteTexture());
  auto* radar = world.Box<RadusImage>("radar", {800, 400}, {200, 200})->GetComponent<RadusImage>();
  radar->SetSprite(white);
  radar->SetColor(Color(0, 0, 1, 1));
  auto* ring = world.Box<CircleImage>("ring", {1100, 400}, {200, 200})->GetComponent<CircleImage>();
  ring->fill = false;
  ring->thickness = 30;
  ring->segements = 100;
  ring->SetColor(Color(0, 1, 0, 1));
  // The console, open, with an error line and a log line.
  world.engine.application().SetDevelopmentBuild(true);
  auto* console = world.engine.CreateObject("console")->AddComponent<ShowLog>();
  console->_ClearLogs();
  ShowLog::AddLogInConsole({engine::LogType::Error, "ERROR LINE ERROR LINE"});
  ShowLog::AddLogInConsole({engine::LogType::Log, "LOG LINE LOG LINE LOG"});
  console->m_IsShowLog = true;

  const std::string path = (std::filesystem::temp_directory_path() /
                            ("hotshell_window_" + std::to_string(getpid()) + ".png")).string();
  {
    engine::Window window(world.engine);
    const int64_t shot = world.engine.time().frameCount() + 5;
    window.ScreenshotAtFrame(shot, path);
    world.Frames(5);
    ASSERT_TRUE(window.screenshotWritten());
  }
  Png png(path);
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.width(), 1280);
  ASSERT_EQ(png.height(), 720);

  // Radar: inside the triangle blue; beside the top corner (inside the rect) background.
  const Pixel inside = png.At(800, 420);
  EXPECT_GT(inside.b, 200);
  EXPECT_LT(inside.r + inside.g, 60);
  EXPECT_TRUE(IsBackground(png.At(720, 480)));
  // Ring: the band green, the hole and the corners of its rect background.
  const Pixel band = png.At(1100 + 85, 400);
  EXPECT_GT(band.g, 200);
  EXPECT_LT(band.r + band.b, 60);
  EXPECT_GT(png.At(1100, 400 - 85).g, 200);
  EXPECT_TRUE(IsBackground(png.At(1100, 400)));
  EXPECT_TRUE(IsBackground(png.At(1100 + 40, 400)));
  EXPECT_TRUE(IsBackground(png.At(1100 + 95, 400 + 95)));
  // Console: the first line is drawn red, the second green, in the panel below the top row
  // (button height 63 at this size, font 12).
  const int top = 720 - 63;
  EXPECT_TRUE(png.Any(0, top - 14, 200, top - 1, [](Pixel p) { return p.r > 150 && p.g < 80; }));
  EXPECT_TRUE(png.Any(0, top - 28, 200, top - 15, [](Pixel p) { return p.g > 150 && p.r < 80; }));
  if (!::testing::Test::HasFailure()) std::filesystem::remove(path);
}

// An image shows the pixels of a sprite decoded from a PNG: the whole image stretched over its
// rect, and a sprite over one quadrant of the same texture.
TEST(WindowTest, ImagesShowThePixelsOfTheirPngSprites) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  setenv("SDL_VIDEODRIVER", "x11", 1);

  // 8 x 8, top row first: red top left, green top right, blue bottom left, yellow bottom right.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool right = x >= 4, bottom = y >= 4;
      const std::uint8_t c[4] = {static_cast<std::uint8_t>(right == bottom ? 255 : 0),
                                 static_cast<std::uint8_t>(right ? 255 : 0),
                                 static_cast<std::uint8_t>(bottom && !right ? 255 : 0), 255};
      pixels.insert(pixels.end(), c, c + 4);
    }
  }
  std::vector<std::uint8_t> png_bytes;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &png_bytes, 8, 8, 4, pixels.data(), 8 * 4);
  auto texture = engine::DecodePng(png_bytes, "quadrants.png");

  UiWorld world(1280, 720);
  auto* whole = world.Box<BaseImage>("whole", {300, 400}, {200, 200})->GetComponent<BaseImage>();
  whole->SetSprite(engine::Sprite::Create(texture, "quadrants"));
  // The bottom-right quadrant: texture pixels (4, 0) .. (8, 4), origin bottom-left.
  auto* part = world.Box<BaseImage>("part", {700, 400}, {100, 100})->GetComponent<BaseImage>();
  part->SetSprite(std::make_shared<engine::Sprite>(texture, engine::Rect(4, 0, 4, 4), "yellow"));

  const std::string path = (std::filesystem::temp_directory_path() /
                            ("hotshell_window_sprite_" + std::to_string(getpid()) + ".png")).string();
  {
    engine::Window window(world.engine);
    window.ScreenshotAtFrame(world.engine.time().frameCount() + 3, path);
    world.Frames(3);
    ASSERT_TRUE(window.screenshotWritten());
  }
  Png png(path);
  ASSERT_TRUE(png.ok());
  struct Probe {
    const char* what;
    int x, y;
    Pixel want;
  } probes[] = {
      {"top left red", 250, 450, {255, 0, 0}},      {"top right green", 350, 450, {0, 255, 0}},
      {"bottom left blue", 250, 350, {0, 0, 255}},  {"bottom right yellow", 350, 350, {255, 255, 0}},
      {"quadrant sprite yellow", 680, 420, {255, 255, 0}},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    const Pixel got = png.At(p.x, p.y);
    EXPECT_NEAR(got.r, p.want.r, 40);
    EXPECT_NEAR(got.g, p.want.g, 40);
    EXPECT_NEAR(got.b, p.want.b, 40);
  }
  EXPECT_TRUE(IsBackground(png.At(300, 520)));  // above the image
  if (!::testing::Test::HasFailure()) std::filesystem::remove(path);
}

// The glyph atlas is shared by the process and its colour copy is dropped once a window has
// made its texture: a window opened after the first one must still get the glyphs.
TEST(WindowTest, EveryWindowOfTheProcessDrawsTheConsoleText) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  setenv("SDL_VIDEODRIVER", "x11", 1);

  UiWorld world(1280, 720);
  world.engine.application().SetDevelopmentBuild(true);
  auto* console = world.engine.CreateObject("console")->AddComponent<ShowLog>();
  console->_ClearLogs();
  ShowLog::AddLogInConsole({engine::LogType::Error, "ERROR LINE ERROR LINE"});
  console->m_IsShowLog = true;
  for (int n = 0; n < 2; ++n) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("hotshell_window_" + std::to_string(getpid()) + "_" +
                               std::to_string(n) + ".png")).string();
    {
      engine::Window window(world.engine);
      window.ScreenshotAtFrame(world.engine.time().frameCount() + 3, path);
      world.Frames(3);
      ASSERT_TRUE(window.screenshotWritten()) << n;
    }
    Png png(path);
    ASSERT_TRUE(png.ok()) << n;
    const int top = 720 - 63;
    EXPECT_TRUE(png.Any(0, top - 14, 200, top - 1, [](Pixel p) { return p.r > 150 && p.g < 80; }))
        << "window " << n;
    std::filesystem::remove(path);
  }
}

// SDL events as the window system delivers them (pushed onto SDL's queue, read by the window's
// pump): pointer events reach a button through the UI event system at canvas positions (window y
// flipped), window events raise the application focus and pause, each once per change.
TEST(WindowTest, SdlPointerAndWindowEventsReachTheWidgetsAndTheApplicationHooks) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  setenv("SDL_VIDEODRIVER", "x11", 1);

  struct Recorder : engine::Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  };
  UiWorld world(1280, 720);
  auto* button = world.Box("Button", {200, 100}, {120, 60})->AddComponent<UIButtonExtension>();
  int clicks = 0, long_clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  button->onLongClick().AddListener([&] { ++long_clicks; });
  auto* recorder = world.engine.CreateObject("Recorder")->AddComponent<Recorder>();
  engine::Window window(world.engine);
  auto window_event = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  // The button's centre is (200, 100) on the canvas: (200, 620) in window coordinates.
  auto pointer = [&](bool mouse, bool down) {
    SDL_Event e{};
    if (mouse) {
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = 200;
      e.button.y = 620;
    } else {
      e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
      e.tfinger.fingerId = 7;
      e.tfinger.x = 200.0f / 1280;
      e.tfinger.y = 620.0f / 720;
    }
    SDL_PushEvent(&e);
  };
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  world.Frames(3);  // whatever the display reported at start is taken too

  struct Case {
    bool mouse;
    int heldFrames;  // 64 per second
    bool repeat;
    int longClicks;
  } cases[] = {{true, 20, false, 0}, {true, 110, false, 1}, {false, 64, false, 0}, {false, 256, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mouse ? "mouse" : "touch") + " held " + std::to_string(c.heldFrames));
    clicks = long_clicks = 0;
    button->onLongContinue = c.repeat;
    pointer(c.mouse, true);
    world.Frames(c.heldFrames);
    pointer(c.mouse, false);
    world.Frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(long_clicks, c.longClicks);
  }

  recorder->seen.clear();
  for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                     SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    window_event(what);
    world.Frames(2);
  }
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST(WindowTest, WithoutADisplayTheWindowFailsCleanly) {
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  setenv("DISPLAY", ":987654", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  UiWorld world;
  EXPECT_THROW(engine::Window window(world.engine), std::runtime_error);
  world.Frames(2);  // headless mode goes on
  if (old) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
}

}  // namespace
}  // namespace hotshell
