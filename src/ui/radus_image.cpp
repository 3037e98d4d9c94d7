#include "ui/radus_image.h"

namespace hotshell {

void RadusImage::Update() {
  if (built_[0] != firstPercent || built_[1] != secondePercent || built_[2] != thirdPercent) {
    SetVerticesDirty();
  }
}

void RadusImage::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  const float r = GetPixelAdjustedRect().width * 0.5f;
  const engine::Vector2 uv = OuterUv().center();
  const engine::Color32 c = color().ToColor32();
  constexpr float kCos30 = 0.8660254f;
  vh.AddVert(engine::Vector3(0, r * firstPercent), c, uv);
  vh.AddVert(engine::Vector3(-kCos30 * r * secondePercent, -0.5f * r * secondePercent), c, uv);
  vh.AddVert(engine::Vector3(kCos30 * r * thirdPercent, -0.5f * r * thirdPercent), c, uv);
  vh.AddTriangle(0, 1, 2);
  built_[0] = firstPercent;
  built_[1] = secondePercent;
  built_[2] = thirdPercent;
}

}  // namespace hotshell
