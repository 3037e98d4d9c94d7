#include "platform/engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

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

// World positions are cached: a change of any layout value of a parent, or of the hierarchy,
// must reach a grandchild that was already asked. Each case warms the caches of a
// panel / child / grandchild chain, changes it, and compares it with a chain that was built
// with the changed value from the start and never asked before.
TEST(RectTransformTest, CachedWorldPositionsFollowEveryChangeAbove) {
  struct Chain {
    SceneObject* panel;
    SceneObject* child;
    RectTransform* leaf;
  };
  auto build = [](UiWorld& world) {
    SceneObject* panel = world.Box("panel", {300, 200}, {200, 100});
    // Anchored at the canvas centre, so that a new screen size moves it.
    panel->GetComponent<RectTransform>()->SetAnchorMin({0.5f, 0.5f});
    panel->GetComponent<RectTransform>()->SetAnchorMax({0.5f, 0.5f});
    panel->GetComponent<RectTransform>()->SetAnchoredPosition({-100, -100});
    SceneObject* child = world.Box<void>("child", {0, 0}, {0, 0}, panel);
    auto* rt = child->GetComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});  // stretched over the panel
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({-20, -20});
    SceneObject* leaf = world.Box<void>("leaf", {0, 0}, {10, 10}, child);
    auto* leaf_rt = leaf->GetComponent<RectTransform>();
    leaf_rt->SetAnchorMin({1, 1});
    leaf_rt->SetAnchorMax({1, 1});
    leaf_rt->SetAnchoredPosition({-5, -5});
    return Chain{panel, child, leaf_rt};
  };
  struct Case {
    const char* what;
    void (*change)(UiWorld&, Chain&);
  };
  const Case cases[] = {
      {"panel moved", [](UiWorld&, Chain& c) { c.panel->GetComponent<RectTransform>()->SetAnchoredPosition({100, 50}); }},
      {"panel resized", [](UiWorld&, Chain& c) { c.panel->GetComponent<RectTransform>()->SetSizeDelta({300, 40}); }},
      {"panel pivot", [](UiWorld&, Chain& c) { c.panel->GetComponent<RectTransform>()->SetPivot({0, 1}); }},
      {"panel scaled", [](UiWorld&, Chain& c) { c.panel->GetComponent<RectTransform>()->SetLocalScale({2, 0.5f}); }},
      {"panel rotated", [](UiWorld&, Chain& c) { c.panel->GetComponent<RectTransform>()->SetRotation(30); }},
      {"child anchors", [](UiWorld&, Chain& c) {
         c.child->GetComponent<RectTransform>()->SetAnchorMin({0.5f, 0});
         c.child->GetComponent<RectTransform>()->SetAnchorMax({0.5f, 1});
       }},
      {"child zero scale", [](UiWorld&, Chain& c) { c.child->GetComponent<RectTransform>()->SetLocalScale({0, 1}); }},
      {"child moved to the canvas", [](UiWorld& w, Chain& c) { c.child->SetParent(w.canvas); }},
      {"panel set by position", [](UiWorld&, Chain& c) { c.panel->GetComponent<RectTransform>()->SetPosition({640, 360}); }},
      {"screen resized", [](UiWorld& w, Chain&) {
         w.engine.screen().SetSize(1000, 500);
         w.Frame();
       }},
  };
  const Vector2 probes[] = {{0, 0}, {3, -4}, {-5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiWorld world(800, 600);
    Chain chain = build(world);
    for (const Vector2& p : probes) (void)chain.leaf->TransformPoint(p);
    (void)chain.leaf->worldRect();
    c.change(world, chain);
    struct Seen {
      std::vector<Vector2> points;
      Rect world;
      Vector2 size;
      bool operator==(const Seen&) const = default;
    };
    auto look = [&] {
      Seen seen{{}, chain.leaf->worldRect(), chain.leaf->size()};
      for (const Vector2& p : probes) {
        seen.points.push_back(chain.leaf->TransformPoint(p));
        seen.points.push_back(chain.leaf->InverseTransformPoint(p + Vector2(300, 200)));
      }
      return seen;
    };
    const Seen cached = look();
    SceneObject::HierarchyChanged();  // every cache is outdated: computed afresh
    const Seen fresh = look();
    EXPECT_TRUE(cached == fresh);
    EXPECT_EQ(cached.world, fresh.world);
    // And the change did move the leaf (the case tests something).
    UiWorld plain_world(800, 600);
    Chain plain = build(plain_world);
    EXPECT_FALSE(plain.leaf->worldRect() == fresh.world);
  }
}

// The canvas pass walks its list of graphics in place. A mesh that fails is reported, and what
// hears the report may change the hierarchy (here: add a hundred graphics to the canvas, and list
// them); the
// pass must go on over the graphics it had (the sanitizers see a walk over a changed list), and
// the new ones are built in the next frame.
TEST(RectTransformTest, AFailedMeshWhoseReportAddsGraphicsLeavesThePassIntact) {
  struct Failing : Graphic {
    void OnPopulateMesh(VertexHelper&) override { throw std::runtime_error("no mesh"); }
  };
  static UiWorld* world = nullptr;
  static std::vector<Graphic*> added;
  UiWorld w(800, 600);
  world = &w;
  added.clear();
  w.Box<Failing>("failing", {10, 10}, {10, 10});
  std::vector<Graphic*> before;
  for (int i = 0; i < 20; ++i) before.push_back(w.Box("g", {50.0f + i, 50}, {10, 10})->GetComponent<Graphic>());
  Engine::SetFailureReporter([](std::string_view, std::exception_ptr) {
    if (!added.empty()) return;
    for (int i = 0; i < 100; ++i) added.push_back(world->Box("new", {300, 300}, {10, 10})->GetComponent<Graphic>());
    // and looks at the canvas (a hit test would): it sees the new graphics.
    EXPECT_EQ(world->canvas->GetComponent<Canvas>()->Graphics().size(), 121u);
  });
  w.Frame();
  Engine::SetFailureReporter(nullptr);
  ASSERT_EQ(added.size(), 100u) << "the failure was reported";
  for (Graphic* g : before) EXPECT_EQ(g->mesh().currentVertCount(), 4);
  w.Frame();
  for (Graphic* g : added) EXPECT_EQ(g->mesh().currentVertCount(), 4);
  world = nullptr;
}

}  // namespace
}  // namespace hotshell::engine
