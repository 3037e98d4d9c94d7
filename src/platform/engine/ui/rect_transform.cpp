#include "platform/engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"

namespace hotshell::engine {
namespace {
Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

RectTransform* RectTransform::parentRect() const {
  const uint64_t version = SceneObject::HierarchyVersion();
  if (parent_version_ != version) {
    SceneObject* p = gameObject() ? gameObject()->parent() : nullptr;
    parent_rect_ = p ? p->GetComponent<RectTransform>() : nullptr;
    parent_version_ = version;
  }
  return parent_rect_;
}

RectTransform::Affine RectTransform::Affine::After(const Affine& in) const {
  Affine r;
  r.a = a * in.a + c * in.b;
  r.b = b * in.a + d * in.b;
  r.c = a * in.c + c * in.d;
  r.d = b * in.c + d * in.d;
  r.tx = a * in.tx + c * in.ty + tx;
  r.ty = b * in.tx + d * in.ty + ty;
  return r;
}

void RectTransform::MarkDirty() {
  // A dirty rect has only dirty rects below it: nothing more to do.
  if (!derived_valid_ || derived_version_ != SceneObject::HierarchyVersion()) return;
  derived_valid_ = false;
  if (SceneObject* o = gameObject()) {
    for (SceneObject* child : o->children()) {
      if (auto* rt = child->GetComponent<RectTransform>()) rt->MarkDirty();
    }
  }
}

const RectTransform::Derived& RectTransform::derived() const {
  const uint64_t version = SceneObject::HierarchyVersion();
  if (derived_valid_ && derived_version_ == version) return derived_;
  const RectTransform* p = parentRect();
  Derived d;
  Affine parent_to, parent_from;
  if (!p) {
    d.size = size_delta_;
    d.local_position = anchored_position_;
  } else {
    const Derived& pd = p->derived();
    d.size = size_delta_ + Scale(anchor_max_ - anchor_min_, pd.size);
    const Vector2 parent_min{-p->pivot_.x * pd.size.x, -p->pivot_.y * pd.size.y};
    const Vector2 anchor_ref{anchor_min_.x + (anchor_max_.x - anchor_min_.x) * pivot_.x,
                             anchor_min_.y + (anchor_max_.y - anchor_min_.y) * pivot_.y};
    d.local_position = parent_min + Scale(anchor_ref, pd.size) + anchored_position_;
    parent_to = pd.to_canvas;
    parent_from = pd.from_canvas;
    d.plain = pd.plain;
  }
  float cs = 1, sn = 0;
  if (rotation_ != 0) {
    const float angle = rotation_ * 3.14159265358979f / 180.0f;
    cs = std::cos(angle);
    sn = std::sin(angle);
  }
  const float sx = local_scale_.x, sy = local_scale_.y;
  d.rect = Rect(-pivot_.x * d.size.x, -pivot_.y * d.size.y, d.size.x, d.size.y);
  d.plain = d.plain && sx == 1 && sy == 1 && rotation_ == 0;
  // local -> parent: rotate the scaled point, then move it to the pivot's place.
  Affine to{cs * sx, sn * sx, -sn * sy, cs * sy, d.local_position.x, d.local_position.y};
  // parent -> local: the same undone; a zero scale maps everything to the pivot.
  const float ix = sx != 0 ? 1 / sx : 0, iy = sy != 0 ? 1 / sy : 0;
  const Vector2 t = d.local_position;
  Affine from{ix * cs, -iy * sn, ix * sn, iy * cs, -ix * (cs * t.x + sn * t.y), -iy * (cs * t.y - sn * t.x)};
  d.to_canvas = parent_to.After(to);
  d.from_canvas = from.After(parent_from);
  derived_ = d;
  derived_valid_ = true;
  derived_version_ = version;
  return derived_;
}

Vector2 RectTransform::size() const { return derived().size; }

void RectTransform::SetSize(Vector2 size) {
  const RectTransform* p = parentRect();
  SetSizeDelta(p ? size - Scale(anchor_max_ - anchor_min_, p->size()) : size);
}

Rect RectTransform::rect() const { return derived().rect; }

Vector2 RectTransform::localPosition() const { return derived().local_position; }

void RectTransform::SetLocalPosition(Vector2 p) {
  SetAnchoredPosition(anchored_position_ + (p - localPosition()));
}

Vector2 RectTransform::TransformPoint(Vector2 local) const { return derived().to_canvas.Apply(local); }

Vector2 RectTransform::InverseTransformPoint(Vector2 canvas) const {
  return derived().from_canvas.Apply(canvas);
}

Vector2 RectTransform::position() const {
  const RectTransform* p = parentRect();
  return p ? p->TransformPoint(localPosition()) : localPosition();
}

void RectTransform::SetPosition(Vector2 canvas) {
  const RectTransform* p = parentRect();
  SetLocalPosition(p ? p->InverseTransformPoint(canvas) : canvas);
}

Rect RectTransform::worldRect() const {
  const Rect r = rect();
  if (derived().plain) {
    const Vector2 at = position();
    return Rect(r.x + at.x, r.y + at.y, r.width, r.height);
  }
  const Vector2 corners[] = {TransformPoint(r.min()), TransformPoint({r.xMax(), r.y}),
                             TransformPoint({r.x, r.yMax()}), TransformPoint({r.xMax(), r.yMax()})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vector2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screen_point,
                                                              const Camera*, Vector2& local_point) {
  local_point = rect.InverseTransformPoint(screen_point);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screen_point, const Camera*) {
  return rect.rect().Contains(rect.InverseTransformPoint(screen_point));
}

}  // namespace hotshell::engine
