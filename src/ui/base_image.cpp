#include "ui/base_image.h"

#include <algorithm>

#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/vector3.h"

namespace hotshell {

void BaseImage::SetSprite(std::shared_ptr<engine::Sprite> s) {
  if (s == m_Sprite) return;
  m_Sprite = std::move(s);
  SetAllDirty();
}

void BaseImage::SetOverrideSprite(std::shared_ptr<engine::Sprite> s) {
  if (s == m_OverrideSprite) return;
  m_OverrideSprite = std::move(s);
  SetAllDirty();
}

std::shared_ptr<engine::Texture2D> BaseImage::mainTexture() const {
  const auto& s = overrideSprite();
  return s ? s->texture() : engine::Texture2D::whiteTexture();
}

BaseImage::UvRect BaseImage::OuterUv() const {
  const auto& s = overrideSprite();
  if (!s) return {};
  const engine::Vector2 lo = s->outerUvMin();
  const engine::Vector2 hi = s->outerUvMax();
  return {lo.x, lo.y, hi.x, hi.y};
}

void BaseImage::SetType(Type type) {
  if (type == type_) return;
  type_ = type;
  SetVerticesDirty();
}

void BaseImage::SetNativeSize() {
  const auto& s = overrideSprite();
  engine::RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  rt->SetSize(s->rect().size());
  SetVerticesDirty();
}

void BaseImage::OnPopulateMesh(engine::VertexHelper& vh) {
  const auto& s = overrideSprite();
  if (!s) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  const engine::Rect r = GetPixelAdjustedRect();
  const engine::Color32 c = color().ToColor32();
  const UvRect uv = OuterUv();
  // Column and row edges: the rect's and the border's, in local space and in uv.
  float xs[4] = {r.xMin(), r.xMin(), r.xMax(), r.xMax()};
  float ys[4] = {r.yMin(), r.yMin(), r.yMax(), r.yMax()};
  float us[4] = {uv.uMin, uv.uMin, uv.uMax, uv.uMax};
  float vs[4] = {uv.vMin, uv.vMin, uv.vMax, uv.vMax};
  const engine::SpriteBorder& b = s->border();
  const bool sliced = type_ == Type::Sliced && !b.empty();
  if (sliced) {
    const float tw = static_cast<float>(s->texture()->width()), th = static_cast<float>(s->texture()->height());
    // A rect narrower (lower) than the border shows the border shrunk evenly.
    const float fx = b.left + b.right > r.width ? std::max(r.width, 0.0f) / (b.left + b.right) : 1;
    const float fy = b.bottom + b.top > r.height ? std::max(r.height, 0.0f) / (b.bottom + b.top) : 1;
    xs[1] = r.xMin() + b.left * fx;
    xs[2] = r.xMax() - b.right * fx;
    ys[1] = r.yMin() + b.bottom * fy;
    ys[2] = r.yMax() - b.top * fy;
    us[1] = uv.uMin + b.left / tw;
    us[2] = uv.uMax - b.right / tw;
    vs[1] = uv.vMin + b.bottom / th;
    vs[2] = uv.vMax - b.top / th;
  }
  const int cells = sliced ? 3 : 1;
  // Simple: one cell from edge 0 to edge 3. Sliced: three by three cells.
  const int edges[2][4] = {{0, 3}, {0, 1, 2, 3}};
  const int* e = edges[sliced ? 1 : 0];
  for (int row = 0; row < cells; ++row) {
    for (int col = 0; col < cells; ++col) {
      const int x0 = e[col], x1 = e[col + 1], y0 = e[row], y1 = e[row + 1];
      if (xs[x0] == xs[x1] || ys[y0] == ys[y1]) continue;  // an empty cell (no border there)
      const int first = vh.currentVertCount();
      vh.AddVert(engine::Vector3(xs[x0], ys[y0]), c, {us[x0], vs[y0]});
      vh.AddVert(engine::Vector3(xs[x0], ys[y1]), c, {us[x0], vs[y1]});
      vh.AddVert(engine::Vector3(xs[x1], ys[y1]), c, {us[x1], vs[y1]});
      vh.AddVert(engine::Vector3(xs[x1], ys[y0]), c, {us[x1], vs[y0]});
      vh.AddTriangle(first, first + 1, first + 2);
      vh.AddTriangle(first + 2, first + 3, first);
    }
  }
}

}  // namespace hotshell
