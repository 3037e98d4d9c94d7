// A module's Screen.resized handler hears of a resized window, and Screen.safeArea follows; a
// size set on the screen resizes the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "hotfix/bindings/call_bindings.h"
#include "hotfix/bridge/bridge_test_support.h"
#include "platform/engine/input_script.h"
#include "platform/engine/ui/ui_world.h"
#include "platform/window/window.h"
#include "support/virtual_display.h"

namespace hotshell {
namespace {

using engine::testing::UiWorld;

TEST(ScreenResizeTest, AModuleSeesTheWindowsNewSize) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  setenv("SDL_VIDEODRIVER", "x11", 1);

  UiWorld world(1280, 720);
  auto domain = testing::NewModuleDomain({"ui_fixture"});
  RegisterGeneratedCallBindings();
  engine::Window window(world.engine);
  world.Frames(2);
  testing::CallStatic(*domain, "ResizeProbe", "Watch");
  world.Frames(2);
  EXPECT_EQ(testing::CallStaticString(*domain, "ResizeProbe", "Seen"), "") << "no resize yet";

  // What a person dragging the window's corner does: the window system resizes the window.
  SDL_Window* sdl = SDL_GetWindowFromID(1);
  ASSERT_NE(sdl, nullptr);
  SDL_SetWindowSize(sdl, 900, 500);
  for (int i = 0; i < 200 && testing::CallStaticString(*domain, "ResizeProbe", "Seen").empty(); ++i) world.Frame();
  EXPECT_EQ(testing::CallStaticString(*domain, "ResizeProbe", "Seen"), "900x500 screen 900x500 safe 900x500;");
  EXPECT_EQ(window.width(), 900);
  // The canvas follows the new size in the next frames.
  world.Frames(2);
  EXPECT_EQ(world.canvas->GetComponent<engine::RectTransform>()->worldRect(), engine::Rect(0, 0, 900, 500));

  // A scripted resize (--input "resize W,H @F") sets the screen in its frame, and the window
  // takes that size.
  engine::InputScript script = engine::InputScript::Parse(
      "resize 1000,600 @" + std::to_string(world.engine.time().frameCount() + 2));
  script.Attach(world.engine);
  world.Frames(2);
  EXPECT_EQ(world.engine.screen().width(), 1000);
  EXPECT_EQ(testing::CallStaticString(*domain, "ResizeProbe", "Seen"),
            "900x500 screen 900x500 safe 900x500;1000x600 screen 1000x600 safe 1000x600;");
  for (int i = 0; i < 200 && window.width() != 1000; ++i) world.Frame();
  EXPECT_EQ(window.width(), 1000);
  EXPECT_EQ(window.height(), 600);
  world.Frames(3);
  EXPECT_EQ(world.engine.screen().width(), 1000) << "the window's answer keeps the size";
  script.Detach();
}

}  // namespace
}  // namespace hotshell
