#include "ui/vh_scroll_rect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/ui_world.h"

namespace hotshell {
namespace {

using engine::PointerEventData;
using engine::SceneObject;
using engine::TouchPhase;
using engine::Vector2;
using engine::testing::UiWorld;

// Scroll views that note each drag entry point they receive, then behave as usual.
template <typename Base>
class Noting : public Base {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  void OnBeginDrag(PointerEventData& d) override { Note("begin"); Base::OnBeginDrag(d); }
  void OnDrag(PointerEventData& d) override { Note("drag"); Base::OnDrag(d); }
  void OnEndDrag(PointerEventData& d) override { Note("end"); Base::OnEndDrag(d); }

 private:
  void Note(const char* what) { if (log) log->push_back(name + ":" + what); }
};

struct Nested {
  Nested(UiWorld& world, bool vertical, bool with_parent, bool with_loop) {
    SceneObject* page = world.Box("page", {300, 300}, {400, 400});
    if (with_parent) {
      parent = page->AddComponent<Noting<engine::ScrollRect>>();
      parent->log = &log;
      parent->name = "parent";
    }
    SceneObject* strip = world.Box("strip", {300, 300}, {300, 100}, page);
    view = strip->AddComponent<VHScrollRect>();
    view->SetVertical(vertical);
    view->SetHorizontal(!vertical);
    view->SetParentScroll(parent);
    if (with_loop) {
      loop = world.Box("list", {900, 300}, {100, 100})->AddComponent<Noting<engine::LoopListView>>();
      loop->log = &log;
      loop->name = "loop";
      view->SetLoopView(loop);
    }
    world.Frame();  // Start: isVertical is read here
  }
  // A touch that starts on the strip and moves by `move` in its first moving frame.
  void Gesture(UiWorld& world, Vector2 move) {
    const Vector2 at(300, 300);
    world.Touch(at, TouchPhase::Began);
    world.Touch(at + move, TouchPhase::Moved);
    world.Touch(at + move, TouchPhase::Ended);
  }
  std::vector<std::string> log;
  Noting<engine::ScrollRect>* parent = nullptr;
  Noting<engine::LoopListView>* loop = nullptr;
  VHScrollRect* view = nullptr;
};

TEST(VHScrollRectTest, StartMovementDecidesWhoScrolls) {
  struct Case {
    bool vertical;
    Vector2 move;
    bool self;
  };
  const Case cases[] = {
      {true, {3, 10}, true},  {true, {10, 3}, false},  {true, {10, 10}, false},
      {false, {10, 3}, true}, {false, {3, 10}, false}, {false, {10, 10}, false},
  };
  for (const Case& c : cases) {
    UiWorld world;
    Nested n(world, c.vertical, /*with_parent=*/true, /*with_loop=*/false);
    EXPECT_EQ(n.view->isVertical, c.vertical);
    n.Gesture(world, c.move);
    EXPECT_EQ(n.view->isSelf, c.self) << c.vertical << " " << c.move.x << "," << c.move.y;
    const std::vector<std::string> to_parent{"parent:begin", "parent:drag", "parent:end"};
    EXPECT_EQ(n.log, c.self ? std::vector<std::string>{} : to_parent);
  }
}

TEST(VHScrollRectTest, CrossGestureReachesParentAndLoopViewInTheirOrder) {
  struct Case {
    bool parent, loop;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {true, true,
       {"parent:begin", "loop:begin", "parent:drag", "loop:drag", "loop:end", "parent:end"}},
      {false, true, {"loop:begin", "loop:drag", "loop:end"}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    UiWorld world;
    Nested n(world, /*vertical=*/true, c.parent, c.loop);
    n.Gesture(world, {10, 3});
    EXPECT_FALSE(n.view->isSelf);
    EXPECT_EQ(n.log, c.log) << c.parent << c.loop;
  }
}

TEST(VHScrollRectTest, OrientationIsFixedAtStartAndADestroyedParentIsSkipped) {
  UiWorld world;
  Nested n(world, /*vertical=*/true, /*with_parent=*/true, /*with_loop=*/false);
  n.view->SetVertical(false);
  n.view->SetHorizontal(true);
  n.Gesture(world, {3, 10});
  EXPECT_TRUE(n.view->isSelf);  // still routed as a vertical view

  world.engine.Destroy(n.parent);
  world.Frame();
  n.Gesture(world, {10, 3});
  EXPECT_FALSE(n.view->isSelf);
  EXPECT_EQ(n.view->parentScroll(), nullptr);
}

}  // namespace
}  // namespace hotshell
