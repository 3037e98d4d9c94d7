#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/ui/ui_world.h"
#include "ui/circle_image.h"
#include "ui/radus_image.h"

namespace hotshell {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using engine::testing::UiWorld;

constexpr float kEps = 1e-3f;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_EQ(a.z, 0);
}

// A sprite over the right half of a 4x2 texture: UV rectangle (0.5, 0) .. (1, 1).
std::shared_ptr<engine::Sprite> HalfSprite() {
  auto tex = std::make_shared<engine::Texture2D>(4, 2, engine::Color32{255, 0, 0, 255});
  return std::make_shared<engine::Sprite>(tex, engine::Rect(2, 0, 2, 2));
}

TEST(RadusImageTest, CornersSitOnTheThreeAxesAtTheirFractions) {
  UiWorld world;
  SceneObject* o = world.Box<RadusImage>("radar", {300, 300}, {200, 80});
  auto* radar = o->GetComponent<RadusImage>();
  radar->SetSprite(HalfSprite());
  radar->SetColor(engine::Color(1, 0.5f, 0, 1));
  world.Frame();
  const auto& mesh = radar->mesh();
  ASSERT_EQ(mesh.currentVertCount(), 3);
  EXPECT_EQ(mesh.indices(), (std::vector<int>{0, 1, 2}));
  ExpectNear(mesh.vertices()[0].position, {0, 100});
  ExpectNear(mesh.vertices()[1].position, {-86.60254f, -50});
  ExpectNear(mesh.vertices()[2].position, {86.60254f, -50});
  for (const auto& v : mesh.vertices()) {
    EXPECT_EQ(v.uv0, Vector2(0.75f, 0.5f));  // the sprite's UV centre
    EXPECT_EQ(v.color, (engine::Color32{255, 128, 0, 255}));
    EXPECT_EQ(v.uv1, Vector2());
    EXPECT_EQ(v.normal, Vector3());
  }

  // Fractions written as fields are picked up on the next frame; 0 puts a corner on the centre.
  radar->firstPercent = 0.5f;
  radar->thirdPercent = 0;
  world.Frames(2);
  ExpectNear(radar->mesh().vertices()[0].position, {0, 50});
  ExpectNear(radar->mesh().vertices()[2].position, {0, 0});
}

TEST(CircleImageTest, VertexAndTriangleCountsForFullAndPartialFills) {
  struct Case {
    bool fill;
    float percent;
    int vertices, triangles;
  };
  const Case cases[] = {
      {true, 1.0f, 21, 20}, {true, 0.5f, 11, 9},  // a half disc has no closing triangle
      {false, 1.0f, 40, 40}, {false, 0.5f, 20, 18},
      {true, 0.0f, 1, 0},   {false, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    UiWorld world;
    auto* circle = world.Box<CircleImage>("circle", {300, 300}, {100, 100})->GetComponent<CircleImage>();
    circle->fill = c.fill;
    circle->SetFillPercent(c.percent);
    world.Frame();
    EXPECT_EQ(circle->mesh().currentVertCount(), c.vertices) << c.fill << " " << c.percent;
    EXPECT_EQ(circle->mesh().currentIndexCount(), 3 * c.triangles) << c.fill << " " << c.percent;
  }
}

TEST(CircleImageTest, RingPointsLieOnBothRadiiCounterClockwiseFromX) {
  UiWorld world;
  auto* circle = world.Box<CircleImage>("ring", {300, 300}, {100, 100})->GetComponent<CircleImage>();
  circle->fill = false;
  circle->thickness = 10;
  circle->segements = 4;
  world.Frames(2);
  const auto& v = circle->mesh().vertices();
  ASSERT_EQ(v.size(), 8u);
  ExpectNear(v[0].position, {40, 0});  // inner: 0.5 * 100 - 10
  ExpectNear(v[1].position, {50, 0});  // outer
  ExpectNear(v[3].position, {0, 50});  // 90 degrees
  EXPECT_EQ(circle->innerVertices.size(), 4u);
  EXPECT_EQ(circle->outterVertices.size(), 4u);
  // Closing triangles of a full ring join the last pair to the first.
  const auto& idx = circle->mesh().indices();
  EXPECT_EQ(std::vector<int>(idx.end() - 6, idx.end()), (std::vector<int>{7, 6, 1, 6, 0, 1}));
  // With no sprite the UV rectangle is empty: every vertex samples (0, 0).
  EXPECT_EQ(v[1].uv0, Vector2());
}

TEST(CircleImageTest, SpriteIsSpreadOverTheRectCentredOnThePivot) {
  UiWorld world;
  auto* circle = world.Box<CircleImage>("disc", {300, 300}, {100, 100})->GetComponent<CircleImage>();
  circle->SetSprite(HalfSprite());
  world.Frame();
  const auto& v = circle->mesh().vertices();
  EXPECT_EQ(v[0].uv0, Vector2(0.75f, 0.5f));
  // (50, 0) maps to (50 * 0.5 / 100 + 0.75, 0.5).
  EXPECT_NEAR(v[1].uv0.x, 1.0f, kEps);
  EXPECT_NEAR(v[1].uv0.y, 0.5f, kEps);
}

TEST(CircleImageTest, RingHitTestMissesTheHoleAndHitsTheBand) {
  UiWorld world;
  SceneObject* o = world.Box<CircleImage>("ring", {300, 300}, {100, 100});
  auto* ring = o->GetComponent<CircleImage>();
  ring->fill = false;
  ring->thickness = 20;
  ring->segements = 64;
  world.Frame();
  // With no sprite every point of the rect hits, the hole included.
  EXPECT_EQ(world.events->RaycastTopmost({300, 300}), o);
  ring->SetSprite(HalfSprite());
  world.Frame();
  struct Case {
    Vector2 point;
    bool hits;
  };
  const Case cases[] = {
      {{300, 300}, false},  // centre of the hole
      {{315, 300}, false},  // still inside the inner radius 30
      {{340, 300}, true},   // on the band (30 .. 50)
      {{300, 260}, true},   // band, below the centre
      {{348, 348}, false},  // inside the rect, outside the rim
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ring->IsRaycastLocationValid(c.point, nullptr), c.hits) << c.point.x << "," << c.point.y;
    EXPECT_EQ(world.events->RaycastTopmost(c.point) == o, c.hits);
  }
}

TEST(CircleImageTest, RingThicknessIsClampedToHalfTheWidthAndPivotZeroCollapses) {
  UiWorld world;
  SceneObject* o = world.Box<CircleImage>("ring", {300, 300}, {100, 100});
  auto* ring = o->GetComponent<CircleImage>();
  ring->fill = false;
  ring->thickness = 80;
  world.Frames(2);
  EXPECT_EQ(ring->thickness, 50);
  ring->thickness = -3;
  world.Frames(2);
  EXPECT_EQ(ring->thickness, 0);

  o->GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
  ring->SetFillPercent(1);
  ring->thickness = 10;
  world.Frames(2);
  for (const auto& p : ring->outterVertices) ExpectNear(p, {0, 0});
  for (const auto& p : ring->innerVertices) EXPECT_NEAR(std::hypot(p.x, p.y), 10, kEps);  // radius -10
}

}  // namespace
}  // namespace hotshell
