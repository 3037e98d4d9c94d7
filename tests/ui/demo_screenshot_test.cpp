// The player's demo run, in a window on a virtual display: the screenshot shows the sample
// module's screen with meshes only a correct build produces.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/virtual_display.h"

namespace hotshell {
namespace {

struct Rgb {
  int r, g, b;
};

TEST(DemoScreenshotTest, PlayerDemoShowsTheBadgeTheRadarTheRingAndTheButton) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hotshell_demo_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string png_path = (dir / "demo.png").string();
  // Frame 60: the screen exists from about frame 15, and the module's 8-second run has not ended
  // even at 8 frames per second (a loaded 2-core machine under the sanitizers); `timeout` bounds
  // the run if anything hangs.
  const std::string command = "SDL_VIDEODRIVER=x11 timeout 60 '" HOTSHELL_PLAYER "' --demo --data '" +
                              (dir / "data").string() + "' --screenshot '" + png_path +
                              "' --frames 60 > '" + (dir / "player.log").string() + "' 2>&1";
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
  // The badge, a PNG inside the module, 128 px at (300, 400): red, green / blue, yellow quadrants.
  const Rgb badge[4] = {at(268, 432), at(332, 432), at(268, 368), at(332, 368)};
  stbi_image_free(png);
  const Rgb want[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(badge[i].r, want[i].r, 40) << "badge quadrant " << i;
    EXPECT_NEAR(badge[i].g, want[i].g, 40) << "badge quadrant " << i;
    EXPECT_NEAR(badge[i].b, want[i].b, 40) << "badge quadrant " << i;
  }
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

// Runs the player's demo for `frames` frames with the extra arguments; false when it failed.
bool RunDemo(const std::filesystem::path& dir, const std::string& name, const std::string& extra, int frames) {
  const std::string command = "SDL_VIDEODRIVER=x11 timeout 60 '" HOTSHELL_PLAYER "' --demo --data '" +
                              (dir / (name + "_data")).string() + "' --frames " + std::to_string(frames) + " " +
                              extra + " > '" + (dir / (name + ".log")).string() + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

// The "OnDemoButton" calls of the transcript, as their "event" values.
std::vector<std::string> ButtonReports(const std::filesystem::path& transcript) {
  std::vector<std::string> out;
  std::ifstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("unity://method/OnDemoButton?");
    if (at == std::string::npos) continue;
    const size_t event = line.find("event==", at);
    const size_t end = line.find("&&", event);
    if (event != std::string::npos && end != std::string::npos) out.push_back(line.substr(event + 7, end - event - 7));
  }
  return out;
}

// A click on the sample's button and then a press of 100 frames (at most 60 per second: at least
// 1.67 s), injected with --input (the module's screen exists from about frame 15): the host hears a click, a long
// click and the release's click, and the screen shows them (button green, page purple), headless
// and in a window, whose screenshot differs from one without input.
TEST(DemoScreenshotTest, InjectedClickAndLongPressReachTheSampleScreen) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hotshell_demo_input_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The module ends its run after 8 s, so the last frame stays well before that on a slow machine.
  const std::string input = "--input 'down 780,620 @30; up @36; down 780,620 @50; up @150'";
  const std::vector<std::string> expected = {"click", "long", "click"};

  ASSERT_TRUE(RunDemo(dir, "headless", input + " --transcript '" + (dir / "headless.jsonl").string() + "'", 170));
  EXPECT_EQ(ButtonReports(dir / "headless.jsonl"), expected);

  const std::string before = (dir / "before.png").string(), after = (dir / "after.png").string();
  ASSERT_TRUE(RunDemo(dir, "before", "--screenshot '" + before + "'", 170));
  ASSERT_TRUE(RunDemo(dir, "after", input + " --screenshot '" + after + "' --transcript '" +
                                        (dir / "window.jsonl").string() + "'", 170));
  EXPECT_EQ(ButtonReports(dir / "window.jsonl"), expected);
  struct Shot {
    Rgb button, page;
  };
  auto read = [](const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    EXPECT_NE(png, nullptr) << path;
    if (!png) return Shot{};
    auto at = [&](int x, int y) {
      const unsigned char* p = png + (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
      return Rgb{p[0], p[1], p[2]};
    };
    // Left of the button's label, and the page's frame left of its rows.
    Shot shot{at(690, 620), at(690, 140)};
    stbi_image_free(png);
    return shot;
  };
  const Shot b = read(before), a = read(after);
  EXPECT_GT(b.button.r, 200) << "light grey before";
  EXPECT_GT(b.button.b, 200);
  EXPECT_LT(a.button.r, 120) << "green after the click";
  EXPECT_GT(a.button.g, 180);
  EXPECT_LT(b.page.r, 80) << "dark grey before";
  EXPECT_GT(a.page.r, 90) << "purple after the long press";
  EXPECT_GT(a.page.b, 120);
  EXPECT_LT(a.page.g, 80);
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hotshell
