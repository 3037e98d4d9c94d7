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

Vector2 RectTransform::size() const {
  const RectTransform* p = parentRect();
  if (!p) return size_delta_;
  return size_delta_ + Scale(anchor_max_ - anchor_min_, p->size());
}

void RectTransform::SetSize(Vector2 size) {
  const RectTransform* p = parentRect();
  size_delta_ = p ? size - Scale(anchor_max_ - anchor_min_, p->size()) : size;
}

Rect RectTransform::rect() const {
  const Vector2 s = size();
  return Rect(-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y);
}

Vector2 RectTransform::localPosition() const {
  const RectTransform* p = parentRect();
  if (!p) return anchored_position_;
  const Rect pr = p->rect();
  const Vector2 anchor_ref{anchor_min_.x + (anchor_max_.x - anchor_min_.x) * pivot_.x,
                           anchor_min_.y + (anchor_max_.y - anchor_min_.y) * pivot_.y};
  return pr.min() + Scale(anchor_ref, pr.size()) + anchored_position_;
}

void RectTransform::SetLocalPosition(Vector2 p) {
  anchored_position_ += p - localPosition();
}

Vector2 RectTransform::TransformPoint(Vector2 local) const {
  Vector2 v = Scale(local, local_scale_);
  if (rotation_ != 0) {
    const float a = rotation_ * 3.14159265358979f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    v = {v.x * c - v.y * s, v.x * s + v.y * c};
  }
  v += localPosition();
  const RectTransform* p = parentRect();
  return p ? p->TransformPoint(v) : v;
}

Vector2 RectTransform::InverseTransformPoint(Vector2 canvas) const {
  const RectTransform* p = parentRect();
  Vector2 v = (p ? p->InverseTransformPoint(canvas) : canvas) - localPosition();
  if (rotation_ != 0) {
    const float a = -rotation_ * 3.14159265358979f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    v = {v.x * c - v.y * s, v.x * s + v.y * c};
  }
  return {local_scale_.x != 0 ? v.x / local_scale_.x : 0, local_scale_.y != 0 ? v.y / local_scale_.y : 0};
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
  if (local_scale_ == Vector2(1, 1) && rotation_ == 0) {
    bool plain = true;
    for (const RectTransform* p = parentRect(); p && plain; p = p->parentRect()) {
      plain = p->local_scale_ == Vector2(1, 1) && p->rotation_ == 0;
    }
    if (plain) {
      const Vector2 at = position();
      return Rect(r.x + at.x, r.y + at.y, r.width, r.height);
    }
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
