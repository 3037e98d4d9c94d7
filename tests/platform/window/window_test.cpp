#include "platform/window/window.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "logging/console_log_data.h"
#include "platform/engine/ui/ui_world.h"
#include "platform/window/virtual_display.h"
#include "ui/circle_image.h"
#include "ui/radus_image.h"
#include "ui/show_log.h"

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
