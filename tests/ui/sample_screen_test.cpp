// The sample module's screen, built by its own script code, seen through a real window.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "hotfix/bridge/bridge_test_support.h"
#include "hotfix/bindings/call_bindings.h"
#include "platform/engine/ui/ui_world.h"
#include "support/virtual_display.h"
#include "platform/window/window.h"

namespace hotshell {
namespace {

using engine::testing::UiWorld;

struct Rgb {
  int r, g, b;
};

Rgb At(const unsigned char* png, int w, int h, int x, int y) {
  const unsigned char* p = png + (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
  return {p[0], p[1], p[2]};
}

TEST(SampleScreenTest, ScriptBuiltScreenRendersAndItsButtonReportsClicks) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  setenv("SDL_VIDEODRIVER", "x11", 1);

  UiWorld world(1280, 720);
  auto domain = testing::NewModuleDomain({});
  domain->LoadAssemblyFile(HOTSHELL_TEST_SAMPLE_DLL, runtime::AssemblyRole::kScript);
  RegisterGeneratedCallBindings();
  testing::CallStatic(*domain, "mira_trail.DemoScreen", "Build");

  const std::string path = (std::filesystem::temp_directory_path() /
                            ("hotshell_sample_" + std::to_string(getpid()) + ".png")).string();
  {
    engine::Window window(world.engine);
    window.ScreenshotAtFrame(world.engine.time().frameCount() + 3, path);
    world.Frames(3);
    ASSERT_TRUE(window.screenshotWritten());
  }
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  const Rgb radar = At(png, w, h, 800, 400);       // (0.2, 0.6, 1)
  const Rgb band = At(png, w, h, 1100 + 88, 400);  // (1, 0.7, 0.2), band 76..100
  const Rgb hole = At(png, w, h, 1100, 400);
  const Rgb button = At(png, w, h, 700, 620);      // (0.85, 0.85, 0.9), left of the label
  stbi_image_free(png);
  std::filesystem::remove(path);
  EXPECT_NEAR(radar.r, 51, 3);
  EXPECT_NEAR(radar.g, 153, 3);
  EXPECT_NEAR(radar.b, 255, 3);
  EXPECT_NEAR(band.r, 255, 3);
  EXPECT_NEAR(band.g, 179, 3);
  EXPECT_NEAR(band.b, 51, 3);
  EXPECT_LT(hole.r + hole.g + hole.b, 100);
  EXPECT_GT(button.r, 200);

  // A real click on the button reaches the script listener, which counts it.
  EXPECT_EQ(testing::CallStaticInt(*domain, "mira_trail.DemoScreen", "ClickCount"), 0);
  world.Click({780, 620});
  EXPECT_EQ(testing::CallStaticInt(*domain, "mira_trail.DemoScreen", "ClickCount"), 1);
}

}  // namespace
}  // namespace hotshell
