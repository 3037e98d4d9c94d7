#include <gtest/gtest.h>

#include "platform/engine/ui/loop_list_view.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/ui_world.h"

namespace hotshell::engine {
namespace {

using testing::UiWorld;

// A 200x200 viewport at (100..300, 100..300) holding a 200x600 content whose top starts at the
// viewport's top.
struct VerticalView {
  explicit VerticalView(UiWorld& world) {
    view = world.Box("view", {200, 200}, {200, 200});
    SceneObject* c = world.engine.CreateObject("content");
    c->SetParent(view);
    content = c->AddComponent<RectTransform>();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 600});
    content->SetAnchoredPosition({0, 0});
  }
  SceneObject* view;
  RectTransform* content;
};

TEST(ScrollRectTest, DragMovesTheContentAlongEnabledAxesWithinTheViewport) {
  UiWorld world;
  VerticalView v(world);
  auto* scroll = v.view->AddComponent<ScrollRect>();
  scroll->SetContent(v.content);
  scroll->SetHorizontal(false);
  scroll->SetInertia(false);

  world.Drag({200, 150}, {30, 50});  // only the vertical part counts
  EXPECT_EQ(v.content->anchoredPosition(), Vector2(0, 50));
  // Dragging far down cannot pull the top of the content below the top of the viewport...
  world.Drag({200, 290}, {0, -150});
  EXPECT_EQ(v.content->anchoredPosition(), Vector2(0, 0));
  // ...nor far up past its bottom: 600 - 200 = 400 at most.
  for (int i = 0; i < 3; ++i) world.Drag({200, 110}, {0, 170});
  EXPECT_EQ(v.content->anchoredPosition(), Vector2(0, 400));
}

TEST(ScrollRectTest, InertiaKeepsMovingAfterReleaseAndSlowsDown) {
  UiWorld world;
  VerticalView v(world);
  auto* scroll = v.view->AddComponent<ScrollRect>();
  scroll->SetContent(v.content);
  scroll->SetHorizontal(false);
  world.MouseDown({200, 150});
  world.MouseMove({200, 170});
  world.MouseMove({200, 180});
  world.MouseUp({200, 180});
  const float released = v.content->anchoredPosition().y;
  const float speed = scroll->velocity().y;
  EXPECT_GT(speed, 0);
  world.Frames(8);
  EXPECT_GT(v.content->anchoredPosition().y, released);
  EXPECT_LT(scroll->velocity().y, speed);
}

TEST(ScrollRectTest, ContentOutsideTheViewportCannotBeHit) {
  UiWorld world;
  VerticalView v(world);
  v.view->AddComponent<ScrollRect>()->SetContent(v.content);
  // A row of the content below the viewport's bottom edge (y 100).
  SceneObject* row = world.Box("row", {200, 80}, {200, 20}, v.content->gameObject());
  EXPECT_EQ(world.events->RaycastTopmost({200, 80}), nullptr);
  EXPECT_EQ(ScrollClipRect(*row), Rect(100, 100, 200, 200));
  v.content->SetAnchoredPosition({0, 40});  // scrolled up: now inside
  EXPECT_EQ(world.events->RaycastTopmost({200, 120}), row);
}

// Code may destroy the content (or a separate viewport) while the view lives on, even mid-glide:
// the view then has nothing to move, and drags and scrolls do nothing.
TEST(ScrollRectTest, DestroyedContentOrViewportLeavesTheViewWithNothingToMove) {
  for (bool viewport : {false, true}) {
    UiWorld world;
    VerticalView v(world);
    auto* scroll = v.view->AddComponent<ScrollRect>();
    scroll->SetContent(v.content);
    scroll->SetHorizontal(false);
    SceneObject* port = world.Box("port", {200, 200}, {200, 200});
    if (viewport) scroll->SetViewport(port->GetComponent<RectTransform>());
    world.MouseDown({200, 150});
    world.MouseMove({200, 170});
    world.MouseMove({200, 180});
    world.MouseUp({200, 180});  // gliding on inertia
    (viewport ? port : v.content->gameObject())->Destroy();
    world.Frames(3);
    EXPECT_EQ(scroll->content(), viewport ? v.content : nullptr) << viewport;
    if (viewport) {
      EXPECT_EQ(scroll->viewport(), v.view->GetComponent<RectTransform>());
    }
    world.Drag({200, 150}, {0, 40});
    world.engine.input().InjectScroll({0, 1});
    world.Frames(3);
  }
}

// A vertical list of 100 items of 50 px in a VerticalView; the builder takes pooled items first
// and names each item after its slot.
struct ItemList {
  explicit ItemList(UiWorld& world) : v(world) {
    list = v.view->AddComponent<LoopListView>();
    list->SetContent(v.content);
    list->SetHorizontal(false);
    list->SetInertia(false);
    list->SetItemSize(50);
    list->InitListView(100, [this, &world](LoopListView& view, int index) {
      SceneObject* item = view.TakePooledItem();
      if (!item) {
        item = world.engine.CreateObject("item");
        ++built;
      }
      item->SetName("item" + std::to_string(index));
      return item;
    });
  }
  VerticalView v;
  LoopListView* list = nullptr;
  int built = 0;
};

TEST(LoopListViewTest, ShowsOnlyVisibleItemsAndRecyclesThemWhenScrolled) {
  UiWorld world;
  ItemList l(world);
  LoopListView* list = l.list;
  const int& built = l.built;
  VerticalView& v = l.v;
  EXPECT_EQ(list->ShownIndices(), (std::vector<int>{0, 1, 2, 3, 4}));  // 200 px / 50 px, plus the edge
  EXPECT_EQ(v.content->size().y, 5000);
  world.Drag({200, 120}, {0, 125});  // 125 px up: items 2.5 .. 6.5
  EXPECT_EQ(list->ShownIndices(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(built, 5 + 0 + 2 - 2);  // two new slots reused the two scrolled out
  EXPECT_EQ(list->ShownItem(6)->name(), "item6");
  EXPECT_EQ(list->ShownItem(6)->GetComponent<RectTransform>()->anchoredPosition(), Vector2(0, -300));
}

// Items belong to the scene, not to the list: code may destroy a shown item or one waiting in
// the pool. The list then builds a new item for a shown slot and never hands out a dead one.
TEST(LoopListViewTest, ItemsDestroyedElsewhereAreRebuiltAndNeverReused) {
  UiWorld world;
  ItemList l(world);
  LoopListView* list = l.list;
  const int& built = l.built;
  ASSERT_EQ(built, 5);
  list->ShownItem(1)->Destroy();
  world.Frames(3);  // the object is gone after its frame; the list goes on every LateUpdate
  ASSERT_NE(list->ShownItem(1), nullptr);
  EXPECT_EQ(list->ShownItem(1)->name(), "item1");
  EXPECT_EQ(built, 6);

  list->SetListItemCount(2);  // the items of slots 2 to 4 go to the pool
  SceneObject* pooled = nullptr;
  for (SceneObject* o : world.engine.AllObjects()) {
    if (!o->activeSelf() && o->name().rfind("item", 0) == 0) pooled = o;
  }
  ASSERT_NE(pooled, nullptr);
  pooled->Destroy();
  world.Frames(3);
  list->SetListItemCount(100);  // slots 2 to 4 again: the two live pooled items, then a new one
  EXPECT_EQ(list->ShownIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int i : list->ShownIndices()) {
    ASSERT_NE(list->ShownItem(i), nullptr);
    EXPECT_FALSE(list->ShownItem(i)->isDestroyed());
    EXPECT_EQ(list->ShownItem(i)->name(), "item" + std::to_string(i));
  }
  EXPECT_EQ(built, 7);
}

}  // namespace
}  // namespace hotshell::engine
