#include "platform/engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/ui_world.h"
#include "platform/engine/ui/vector3.h"

namespace hotshell::engine {
namespace {

using testing::UiWorld;

TEST(RectTransformTest, RootCanvasCoversTheScreen) {
  UiWorld world(800, 600);
  auto* rt = world.canvas->GetComponent<RectTransform>();
  EXPECT_EQ(rt->worldRect(), Rect(0, 0, 800, 600));
  world.engine.screen().SetSize(1024, 768);
  world.Frame();
  EXPECT_EQ(rt->worldRect(), Rect(0, 0, 1024, 768));
}

TEST(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRect) {
  UiWorld world(800, 600);
  struct Case {
    Vector2 anchor_min, anchor_max, pivot, size_delta, anchored;
    Rect local, world;
  };
  const Case cases[] = {
      // Centre anchors, centre pivot: a 100x50 box at the screen centre.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0},
       Rect(-50, -25, 100, 50), Rect(350, 275, 100, 50)},
      // Stretched over the parent with a 10 px inset on every side.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0},
       Rect(-390, -290, 780, 580), Rect(10, 10, 780, 580)},
      // Bottom-left anchor, bottom-left pivot, moved by (5, 7).
      {{0, 0}, {0, 0}, {0, 0}, {40, 30}, {5, 7}, Rect(0, 0, 40, 30), Rect(5, 7, 40, 30)},
      // Top-right pivot on the top-right anchor.
      {{1, 1}, {1, 1}, {1, 1}, {40, 30}, {0, 0}, Rect(-40, -30, 40, 30), Rect(760, 570, 40, 30)},
  };
  for (const Case& c : cases) {
    SceneObject* o = world.engine.CreateObject("box");
    o->SetParent(world.canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin(c.anchor_min);
    rt->SetAnchorMax(c.anchor_max);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.size_delta);
    rt->SetAnchoredPosition(c.anchored);
    EXPECT_EQ(rt->rect(), c.local);
    EXPECT_EQ(rt->worldRect(), c.world);
  }
}

TEST(RectTransformTest, ReparentingKeepsLocalValuesAndScreenPointsConvert) {
  UiWorld world(800, 600);
  SceneObject* panel = world.Box("panel", {200, 200}, {100, 100});
  SceneObject* child = world.Box("child", {400, 300}, {10, 10});
  auto* rt = child->GetComponent<RectTransform>();
  const Vector2 anchored = rt->anchoredPosition();
  child->SetParent(panel);
  EXPECT_EQ(rt->anchoredPosition(), anchored);
  // Now relative to the panel's bottom-left corner (150, 150).
  EXPECT_EQ(rt->position(), Vector2(150 + anchored.x, 150 + anchored.y));
  Vector2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *panel->GetComponent<RectTransform>(), {210, 190}, nullptr, local);
  EXPECT_EQ(local, Vector2(10, -10));
}

// A graphic's mesh follows its rect: a change of its own size or pivot, or of a parent that it
// is stretched over (here the screen, through the root canvas), rebuilds it at the next frame.
TEST(RectTransformTest, GraphicMeshFollowsItsRect) {
  struct Case {
    const char* what;
    void (*change)(UiWorld&, RectTransform&);
    Rect quad;  // the default quad's corners after the change, in local space
  };
  const Case cases[] = {
      {"own size", [](UiWorld&, RectTransform& rt) { rt.SetSizeDelta({-40, -20}); },
       Rect(-380, -290, 760, 580)},
      {"own pivot", [](UiWorld&, RectTransform& rt) { rt.SetPivot({0, 0}); },
       Rect(0, 0, 780, 580)},
      {"screen size", [](UiWorld& w, RectTransform&) { w.engine.screen().SetSize(1000, 700); },
       Rect(-490, -340, 980, 680)},
  };
  for (const Case& c : cases) {
    UiWorld world(800, 600);
    SceneObject* o = world.engine.CreateObject("stretched");
    o->SetParent(world.canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({-20, -20});
    auto* g = o->AddComponent<Graphic>();
    world.Frame();
    ASSERT_EQ(g->mesh().vertices()[0].position, Vector3(-390, -290)) << c.what;
    c.change(world, *rt);
    world.Frame();
    world.Frame();  // the root canvas takes the new screen size during a frame
    const auto& v = g->mesh().vertices();
    ASSERT_EQ(v.size(), 4u) << c.what;
    EXPECT_EQ(v[0].position, Vector3(c.quad.xMin(), c.quad.yMin())) << c.what;
    EXPECT_EQ(v[2].position, Vector3(c.quad.xMax(), c.quad.yMax())) << c.what;
  }
}

}  // namespace
}  // namespace hotshell::engine
