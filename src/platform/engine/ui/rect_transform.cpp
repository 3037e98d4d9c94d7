#include "platform/engine/ui/rect_transform.h"

#include "platform/engine/scene_object.h"

namespace hotshell::engine {
namespace {
Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

RectTransform* RectTransform::parentRect() const {
  SceneObject* p = gameObject() ? gameObject()->parent() : nullptr;
  return p ? p->GetComponent<RectTransform>() : nullptr;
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

Vector2 RectTransform::position() const {
  const RectTransform* p = parentRect();
  return p ? p->position() + localPosition() : localPosition();
}

Rect RectTransform::worldRect() const {
  const Rect r = rect();
  const Vector2 at = position();
  return Rect(r.x + at.x, r.y + at.y, r.width, r.height);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screen_point,
                                                              const Camera*, Vector2& local_point) {
  local_point = screen_point - rect.position();
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screen_point, const Camera*) {
  return rect.worldRect().Contains(screen_point);
}

}  // namespace hotshell::engine
