#include "ui/circle_image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/rect_transform.h"

namespace hotshell {

void CircleImage::SetFillPercent(float value) {
  fillPercent = value;
  SetAllDirty();
}

void CircleImage::Update() {
  if (!fill) {
    const float half = GetPixelAdjustedRect().width / 2;
    thickness = std::clamp(thickness, 0.0f, std::max(half, 0.0f));
  }
  if (!(Current() == built_)) SetVerticesDirty();
}

void CircleImage::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  innerVertices.clear();
  outterVertices.clear();
  built_ = Current();

  const engine::RectTransform* rt = rectTransform();
  const engine::Rect rect = GetPixelAdjustedRect();
  const float w = rect.width;
  const float h = rect.height;
  const float pivot_x = rt ? rt->pivot().x : 0.5f;
  const int n = static_cast<int>(static_cast<float>(segements) * fillPercent);
  const float delta = 6.2831855f / static_cast<float>(segements);
  const float outer = pivot_x * w;
  const float inner = pivot_x * w - thickness;
  const UvRect uv = OuterUv();
  const engine::Vector2 uv_center = uv.center();
  const float su = w != 0 ? (uv.uMax - uv.uMin) / w : 0;
  const float sv = h != 0 ? (uv.vMax - uv.vMin) / h : 0;
  const engine::Color32 c = color().ToColor32();
  auto add = [&](float x, float y) {
    vh.AddVert(engine::Vector3(x, y), c, {x * su + uv_center.x, y * sv + uv_center.y});
  };

  if (fill) {
    add(0, 0);
    for (int k = 0; k < n; ++k) {
      const float a = static_cast<float>(k) * delta;
      const engine::Vector3 p(std::cos(a) * outer, std::sin(a) * outer);
      add(p.x, p.y);
      outterVertices.push_back(p);
    }
    for (int j = 1; j <= n - 1; ++j) vh.AddTriangle(j, 0, j + 1);
    if (fillPercent == 1 && n > 0) vh.AddTriangle(n, 0, 1);
  } else {
    for (int k = 0; k < n; ++k) {
      const float a = static_cast<float>(k) * delta;
      const float cos_a = std::cos(a);
      const float sin_a = std::sin(a);
      const engine::Vector3 pi(cos_a * inner, sin_a * inner);
      const engine::Vector3 po(cos_a * outer, sin_a * outer);
      add(pi.x, pi.y);
      innerVertices.push_back(pi);
      add(po.x, po.y);
      outterVertices.push_back(po);
    }
    for (int k = 0; k <= n - 2; ++k) {
      const int v = 2 * k;
      vh.AddTriangle(v + 1, v, v + 3);
      vh.AddTriangle(v, v + 2, v + 3);
    }
    if (fillPercent == 1 && n > 0) {
      vh.AddTriangle(2 * n - 1, 2 * n - 2, 1);
      vh.AddTriangle(2 * n - 2, 0, 1);
    }
  }
}

namespace {
int Crossings(const std::vector<engine::Vector3>& poly, engine::Vector2 p) {
  int count = 0;
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const engine::Vector3& a = poly[i];
    const engine::Vector3& b = poly[(i + 1) % n];
    if ((a.y <= p.y && b.y > p.y) || (a.y > p.y && b.y <= p.y)) {
      if (p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) ++count;
    }
  }
  return count;
}
}  // namespace

bool CircleImage::IsRaycastLocationValid(engine::Vector2 screen_point,
                                         const engine::Camera* event_camera) const {
  if (!overrideSprite()) return true;
  const engine::RectTransform* rt = rectTransform();
  if (!rt) return false;
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screen_point, event_camera,
                                                                   local);
  return (Crossings(innerVertices, local) + Crossings(outterVertices, local)) % 2 == 1;
}

}  // namespace hotshell
