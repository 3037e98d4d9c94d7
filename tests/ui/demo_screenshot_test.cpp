// The player's demo run, in a window on a virtual display: the screenshot shows the sample
// module's screen with meshes only a correct build produces.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/window/virtual_display.h"

namespace hotshell {
namespace {

struct Rgb {
  int r, g, b;
};

TEST(DemoScreenshotTest, PlayerDemoShowsTheRadarTheRingAndTheButton) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hotshell_demo_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string png_path = (dir / "demo.png").string();
  // 120 frames at 60 per second; `timeout` bounds the run if anything hangs.
  const std::string command = "SDL_VIDEODRIVER=x11 timeout 60 '" HOTSHELL_PLAYER "' --demo --data '" +
                              (dir / "data").string() + "' --screenshot '" + png_path +
                              "' --frames 120 > '" + (dir / "player.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "player.log").string();

  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(png_path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  auto at = [&](int x, int y) {
    const unsigned char* p = png + (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
    return Rgb{p[0], p[1], p[2]};
  };
  // The radar (blue) covers its centre whatever its fractions (each at least 0.3 of 110 px);
  // the ring (orange, radii 76 to 100) has its band at the top and its hole in the middle.
  const Rgb radar = at(800, 410), band = at(1100, 400 + 88), hole = at(1100, 400);
  const Rgb corner = at(1100 + 95, 400 - 95), button = at(700, 620);
  stbi_image_free(png);
  EXPECT_GT(radar.b, 200);
  EXPECT_LT(radar.r, 100);
  EXPECT_GT(band.r, 200);
  EXPECT_GT(band.g, 140);
  EXPECT_LT(band.b, 100);
  EXPECT_LT(hole.r + hole.g + hole.b, 100);
  EXPECT_LT(corner.r + corner.g + corner.b, 100);
  EXPECT_GT(button.r + button.g + button.b, 600);
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hotshell
