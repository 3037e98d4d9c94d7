#include "ui/ui_button_extension.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_world.h"
#include "util/layer.h"

namespace hotshell {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::testing::UiWorld;

// A 100x50 button at (200, 200) whose six events append their names to `log` with the frame time.
struct ButtonFixture {
  explicit ButtonFixture(UiWorld& w) : world(w) {
    object = world.Box("button", {200, 200}, {100, 50});
    button = object->AddComponent<UIButtonExtension>();
    auto add = [this](ButtonClickedEvent& e, const char* name) {
      e.AddListener([this, name] { log.push_back(name); times.push_back(world.engine.time().time()); });
    };
    add(button->onClick(), "click");
    add(button->onLongClick(), "long");
    add(button->onDown(), "down");
    add(button->onUp(), "up");
    add(button->onEnter(), "enter");
    add(button->onExit(), "exit");
  }
  // Presses with `button` at the centre, holds for `seconds` of frames, releases.
  void Hold(double seconds, int mouse_button = 0) {
    world.MouseDown({200, 200}, mouse_button);
    world.Frames(static_cast<int>(seconds / UiWorld::kFrame) - 1);
    world.MouseUp({200, 200}, mouse_button);
  }
  std::vector<std::string> Only(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& n : log) if (n == name) out.push_back(n);
    return out;
  }
  UiWorld& world;
  SceneObject* object;
  UIButtonExtension* button;
  std::vector<std::string> log;
  std::vector<double> times;
};

TEST(UIButtonExtensionTest, ShortPressFiresDownUpClickButNoLongClick) {
  UiWorld world;
  ButtonFixture b(world);
  world.MouseMove({200, 200});
  b.Hold(1.0);
  world.MouseMove({500, 500});
  EXPECT_EQ(b.log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
  EXPECT_FALSE(b.button->isDown());
  EXPECT_FALSE(b.button->isEnter());
}

TEST(UIButtonExtensionTest, LongClickFiresFirstFrameStrictlyPastTheWaitAndRepeatsWhenContinued) {
  struct Case {
    bool repeat;
    std::vector<double> long_at;  // times after the press
  };
  const double f = UiWorld::kFrame;
  const Case cases[] = {
      {false, {1.5 + f}},
      {true, {1.5 + f, 3.0 + 2 * f}},
  };
  for (const Case& c : cases) {
    UiWorld world;
    ButtonFixture b(world);
    b.button->onLongContinue = c.repeat;
    world.MouseDown({200, 200});
    const double pressed_at = world.engine.time().time();
    EXPECT_TRUE(b.button->isDown());
    world.Frames(static_cast<int>(4.0 / f));
    std::vector<double> long_at;
    for (std::size_t i = 0; i < b.log.size(); ++i) {
      if (b.log[i] == "long") long_at.push_back(b.times[i] - pressed_at);
    }
    EXPECT_EQ(long_at, c.long_at) << "repeat " << c.repeat;
    world.MouseUp({200, 200});
    EXPECT_EQ(b.Only("up").size(), 1u);
  }
}

TEST(UIButtonExtensionTest, RepeatedLongClickWithoutAPositiveWaitFiresOncePerFrame) {
  // Script code may set any wait. A wait of 0 or less fires on every frame after the press,
  // never twice in one frame; the frame loop goes on.
  const double f = UiWorld::kFrame;
  const int held = 10;
  for (float wait : {0.0f, -1.0f, -std::numeric_limits<float>::infinity()}) {
    UiWorld world;
    ButtonFixture b(world);
    b.button->onLongWaitTime = wait;
    b.button->onLongContinue = true;
    int calls = 0;
    // Bounds a routine step that never yields: it stops repeating after this many long clicks.
    b.button->onLongClick().AddListener([&] {
      if (++calls >= 100) b.button->onLongContinue = false;
    });
    world.MouseDown({200, 200});
    const double pressed_at = world.engine.time().time();
    world.Frames(held);
    world.MouseUp({200, 200});
    std::vector<double> long_at;
    for (std::size_t i = 0; i < b.log.size(); ++i) {
      if (b.log[i] == "long") long_at.push_back(b.times[i] - pressed_at);
    }
    std::vector<double> expected;
    for (int k = 1; k <= held; ++k) expected.push_back(k * f);
    EXPECT_EQ(long_at, expected) << "wait " << wait;
  }
}

TEST(UIButtonExtensionTest, NotInteractableStillEntersAndExitsButNothingElse) {
  UiWorld world;
  ButtonFixture b(world);
  b.button->SetInteractable(false);
  world.MouseMove({200, 200});
  b.Hold(2.0);
  world.MouseMove({500, 500});
  EXPECT_EQ(b.log, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_EQ(b.button->RunningRoutineCount(), 0u);
}

TEST(UIButtonExtensionTest, SecondaryAndMiddleButtonsFireNothing) {
  for (int mouse_button : {1, 2}) {
    UiWorld world;
    ButtonFixture b(world);
    world.MouseMove({200, 200});
    b.log.clear();
    b.Hold(2.0, mouse_button);
    EXPECT_TRUE(b.log.empty()) << "button " << mouse_button;
    EXPECT_FALSE(b.button->isDown());
  }
}

TEST(UIButtonExtensionTest, DisablingClearsThePointerStateAndEndsTheLongPress) {
  UiWorld world;
  ButtonFixture b(world);
  world.MouseDown({200, 200});
  b.button->SetEnabled(false);
  EXPECT_FALSE(b.button->isDown());
  EXPECT_FALSE(b.button->isEnter());
  world.Frames(200);
  EXPECT_TRUE(b.Only("long").empty());
}

TEST(UIButtonExtensionTest, SubmitClicksAndFadesBackFromPressed) {
  UiWorld world;
  ButtonFixture b(world);
  world.events->SetSelectedGameObject(b.object);
  EXPECT_TRUE(world.events->SendSubmitEventToSelectedObject());
  EXPECT_EQ(b.log, (std::vector<std::string>{"click"}));
  EXPECT_EQ(b.button->shownState(), engine::SelectionState::Pressed);
  world.Frames(static_cast<int>(b.button->colors().fadeDuration / UiWorld::kFrame) + 2);
  EXPECT_EQ(b.button->shownState(), engine::SelectionState::Selected);
}

TEST(UIButtonExtensionTest, TextReadsTheLabelChildOrTheFirstChild) {
  UiWorld world;
  ButtonFixture b(world);
  EXPECT_EQ(b.button->text(), std::nullopt);
  b.button->SetText("ignored");  // no label: nothing happens
  EXPECT_EQ(b.button->text(), std::nullopt);

  SceneObject* first = UIButtonExtension::CreateUIText("Caption", "first", b.object);
  EXPECT_EQ(b.button->text(), "first");  // no "Text" child: the first child's text
  SceneObject* label = UIButtonExtension::CreateUIText("Text", "named", b.object);
  EXPECT_EQ(b.button->text(), "named");
  b.button->SetText("changed");
  EXPECT_EQ(label->GetComponent<engine::Text>()->text(), "changed");
  EXPECT_EQ(first->GetComponent<engine::Text>()->text(), "first");
}

TEST(UIButtonExtensionTest, BuildersMakeCanvasTextAndPropagateLayers) {
  UiWorld world;
  SceneObject* canvas = UIButtonExtension::CreateNewUI();
  EXPECT_EQ(canvas->name(), "Canvas");
  EXPECT_EQ(canvas->layer(), Layer::UI);
  EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_TRUE(canvas->GetComponent<engine::CanvasScaler>());
  EXPECT_TRUE(canvas->GetComponent<engine::GraphicRaycaster>());

  SceneObject* root = UIButtonExtension::CreateUIElementRoot("root", 30, 40);
  EXPECT_EQ(root->GetComponent<engine::RectTransform>()->sizeDelta(), Vector2(30, 40));
  SceneObject* child = UIButtonExtension::CreateUIObject("child", root);
  child->SetLayer(2);
  UIButtonExtension::SetParentAndAlign(root, canvas);
  EXPECT_EQ(root->parent(), canvas);
  EXPECT_EQ(child->layer(), Layer::UI);
  UIButtonExtension::SetParentAndAlign(child, nullptr);  // no parent: unchanged
  EXPECT_EQ(child->parent(), root);

  SceneObject* t = UIButtonExtension::CreateUIText("label", "hi", root);
  auto* text = t->GetComponent<engine::Text>();
  auto* rt = t->GetComponent<engine::RectTransform>();
  EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(text->color(), engine::Color(0.19607843f, 0.19607843f, 0.19607843f, 1));
  EXPECT_EQ(text->color().ToColor32(), (engine::Color32{50, 50, 50, 255}));
  EXPECT_EQ(rt->size(), Vector2(30, 40));  // stretched over the parent
}

TEST(UIButtonExtensionTest, FindResFindsInactiveObjectsAndComponentsByName) {
  UiWorld world;
  SceneObject* hidden = UIButtonExtension::CreateUIText("hidden", "x", world.canvas);
  hidden->SetActive(false);
  EXPECT_EQ(UIButtonExtension::findRes<SceneObject>("hidden"), hidden);
  EXPECT_EQ(UIButtonExtension::findRes<engine::Text>("hidden"), hidden->GetComponent<engine::Text>());
  EXPECT_EQ(UIButtonExtension::findRes<engine::Text>("Canvas"), nullptr);  // no such component
  EXPECT_EQ(UIButtonExtension::findRes<SceneObject>("nobody"), nullptr);
}

}  // namespace
}  // namespace hotshell
