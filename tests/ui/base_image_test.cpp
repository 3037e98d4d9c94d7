// A plain image draws its sprite over its rect: whole (Simple) or in nine parts that keep the
// sprite's border (Sliced).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/engine/ui/ui_world.h"
#include "ui/base_image.h"

namespace hotshell {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::testing::UiWorld;

// The right half of a 40 x 20 texture (a 20 x 20 sprite) with a 4 px border left and right
// and 2 px at the bottom and top: uv x 0.5 .. 1, borders 0.1 of the texture's width.
std::shared_ptr<engine::Sprite> FrameSprite() {
  auto texture = std::make_shared<engine::Texture2D>(40, 20, engine::Color32{255, 255, 255, 255});
  return std::make_shared<engine::Sprite>(texture, engine::Rect(20, 0, 20, 20), "frame", Vector2(0.5f, 0.5f),
                                          engine::SpriteBorder{4, 2, 4, 2});
}

std::vector<float> Sorted(std::set<float> values) { return {values.begin(), values.end()}; }

TEST(BaseImageTest, SimpleAndSlicedMeshesMapTheSpriteOverTheRect) {
  struct Case {
    const char* what;
    BaseImage::Type type;
    Vector2 size;
    int quads;
    std::vector<float> xs, us, ys, vs;  // distinct column and row edges, local and uv
  } cases[] = {
      {"simple", BaseImage::Type::Simple, {100, 50}, 1, {-50, 50}, {0.5f, 1}, {-25, 25}, {0, 1}},
      {"sliced", BaseImage::Type::Sliced, {100, 50}, 9,
       {-50, -46, 46, 50}, {0.5f, 0.6f, 0.9f, 1}, {-25, -23, 23, 25}, {0, 0.1f, 0.9f, 1}},
      // 6 px wide, less than the 8 px of border: the border shrinks to 3 px a side, no centre column.
      {"sliced, narrower than its border", BaseImage::Type::Sliced, {6, 50}, 6,
       {-3, 0, 3}, {0.5f, 0.6f, 0.9f, 1}, {-25, -23, 23, 25}, {0, 0.1f, 0.9f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiWorld world;
    auto* image = world.Box<BaseImage>("image", {300, 300}, c.size)->GetComponent<BaseImage>();
    image->SetSprite(FrameSprite());
    image->SetType(c.type);
    world.Frame();
    const auto& mesh = image->mesh();
    ASSERT_EQ(mesh.currentVertCount(), 4 * c.quads);
    ASSERT_EQ(mesh.currentIndexCount(), 6 * c.quads);
    std::set<float> xs, us, ys, vs;
    for (const auto& v : mesh.vertices()) {
      xs.insert(v.position.x);
      ys.insert(v.position.y);
      us.insert(v.uv0.x);
      vs.insert(v.uv0.y);
    }
    auto near = [](const std::vector<float>& got, const std::vector<float>& want) {
      if (got.size() != want.size()) return false;
      for (size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i] - want[i]) > 1e-5f) return false;
      return true;
    };
    EXPECT_TRUE(near(Sorted(xs), c.xs));
    EXPECT_TRUE(near(Sorted(ys), c.ys));
    EXPECT_TRUE(near(Sorted(us), c.us));
    EXPECT_TRUE(near(Sorted(vs), c.vs));
  }
}

TEST(BaseImageTest, NativeSizeIsTheSpritesSizeAndNoSpriteDrawsAPlainQuad) {
  UiWorld world;
  auto* image = world.Box<BaseImage>("image", {300, 300}, {100, 50})->GetComponent<BaseImage>();
  image->SetNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(image->rectTransform()->size(), Vector2(100, 50));
  world.Frame();
  ASSERT_EQ(image->mesh().currentVertCount(), 4);
  EXPECT_EQ(image->mesh().vertices()[2].uv0, Vector2(1, 1));
  image->SetSprite(FrameSprite());
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->size(), Vector2(20, 20));
  world.Frame();
  EXPECT_EQ(image->mesh().vertices()[0].position.x, -10);
}

}  // namespace
}  // namespace hotshell
