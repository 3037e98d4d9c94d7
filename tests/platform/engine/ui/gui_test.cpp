#include "platform/engine/ui/gui.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/ui/ui_world.h"

namespace hotshell::engine {
namespace {

using testing::UiWorld;

// Runs `draw` in every GUI pass.
class Drawer : public Component {
 public:
  std::function<void()> draw;
  void OnGUI() override {
    if (draw) draw();
  }
};

// Screen pixels (y up) of a point given in GUI pixels (y down) on a 1280x720 screen.
Vector2 Screen(float x, float y) { return {x, 720 - y}; }

TEST(GuiTest, ButtonReportsOneClickOnReleaseAndRepeatButtonEveryHeldPass) {
  UiWorld world;
  int clicks = 0, held = 0;
  auto* d = world.engine.CreateObject("gui")->AddComponent<Drawer>();
  d->draw = [&] {
    if (GUI::Button(Rect(10, 10, 100, 40), "Press")) ++clicks;
    if (GUI::RepeatButton(Rect(10, 100, 100, 40), "")) ++held;
  };
  world.MouseMove(Screen(50, 30));
  world.MouseDown(Screen(50, 30));
  EXPECT_EQ(clicks, 0);
  world.MouseUp(Screen(50, 30));
  world.Frames(2);
  EXPECT_EQ(clicks, 1);

  world.MouseMove(Screen(50, 120));
  world.MouseDown(Screen(50, 120));
  world.Frames(3);
  world.MouseUp(Screen(50, 120));
  world.Frames(2);
  EXPECT_EQ(held, 4);  // the press frame and the three frames after it
  EXPECT_EQ(clicks, 1);
}

TEST(GuiTest, LayoutPlacesARowThenLabelsBelowWithTheirColourAndSize) {
  UiWorld world;
  auto* d = world.engine.CreateObject("gui")->AddComponent<Drawer>();
  d->draw = [] {
    GUI::skin().button.fontSize = 12;
    GUI::skin().label.fontSize = 12;
    GUILayout::BeginHorizontal();
    GUILayout::Space(1000);
    GUILayout::Button("B", 90, 63);
    GUILayout::EndHorizontal();
    GUI::SetColor(Color::red());
    GUILayout::Label("first");
    GUILayout::Label("second");
  };
  world.Frame();
  auto& items = GuiContext::For(world.engine).lastFrame();
  std::vector<GuiItem> shown;
  for (const GuiItem& i : items) {
    if (i.kind == GuiItem::Kind::Button || i.kind == GuiItem::Kind::Label) shown.push_back(i);
  }
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].rect, Rect(1000, 0, 90, 63));
  EXPECT_EQ(shown[1].rect.y, 63);
  EXPECT_GT(shown[1].rect.height, 0);
  EXPECT_EQ(shown[2].rect.y, shown[1].rect.y + shown[1].rect.height);
  EXPECT_EQ(shown[1].color, Color::red());
  EXPECT_EQ(shown[1].fontSize, 12);
  // The colour is back to white at the next frame's start.
  world.Frame();
  EXPECT_EQ(GuiContext::For(world.engine).lastFrame().front().color, Color::white());
}

TEST(GuiTest, ScrollViewClampsToItsContentAndZeroSizesCollapse) {
  UiWorld world;
  Vector2 scroll;
  Vector2 wanted(0, 10000);
  auto* d = world.engine.CreateObject("gui")->AddComponent<Drawer>();
  d->draw = [&] {
    GUI::skin().label.fontSize = 20;
    scroll = GUILayout::BeginScrollView(wanted, 200, 100);
    for (int i = 0; i < 30; ++i) GUILayout::Label("line");
    GUILayout::EndScrollView();
    GUI::skin().button.fontSize = 0;
    GUI::Button(Rect(0, 0, 0, 0), "gone");
  };
  world.Frames(3);
  wanted = Vector2(0, 9999);  // a new request, clamped to the measured content
  world.Frame();
  EXPECT_GT(scroll.y, 0);
  EXPECT_LT(scroll.y, 30 * 30);
  const auto& items = GuiContext::For(world.engine).lastFrame();
  EXPECT_FALSE(items.back().result);
  EXPECT_EQ(items.back().fontSize, 0);
}

}  // namespace
}  // namespace hotshell::engine
