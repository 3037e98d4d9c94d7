#include "platform/engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace hotshell::engine {

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* given = viewport_.get()) return given;
  return gameObject()->GetComponent<RectTransform>();
}

bool ScrollRect::Accepts(EventTriggerType kind) const {
  switch (kind) {
    case EventTriggerType::InitializePotentialDrag:
    case EventTriggerType::BeginDrag:
    case EventTriggerType::Drag:
    case EventTriggerType::EndDrag:
    case EventTriggerType::Scroll:
      return true;
    default:
      return false;
  }
}

void ScrollRect::OnUiEvent(EventTriggerType kind, BaseEventData& data) {
  auto* p = dynamic_cast<PointerEventData*>(&data);
  if (!p) return;
  switch (kind) {
    case EventTriggerType::InitializePotentialDrag: OnInitializePotentialDrag(*p); break;
    case EventTriggerType::BeginDrag: OnBeginDrag(*p); break;
    case EventTriggerType::Drag: OnDrag(*p); break;
    case EventTriggerType::EndDrag: OnEndDrag(*p); break;
    case EventTriggerType::Scroll: OnScroll(*p); break;
    default: break;
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  velocity_ = Vector2();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left || !isActiveAndEnabled() || !content()) return;
  pointer_start_ = data.position;
  content_start_ = content()->anchoredPosition();
  prev_position_ = content_start_;
  velocity_ = Vector2();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || data.button != PointerButton::Left || !content()) return;
  Vector2 offset = data.position - pointer_start_;
  if (!horizontal_) offset.x = 0;
  if (!vertical_) offset.y = 0;
  SetContentPosition(content_start_ + offset);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!content()) return;
  Vector2 d = data.scrollDelta * scroll_sensitivity_;
  d.y = -d.y;  // wheel up moves the content down, showing earlier items
  if (!horizontal_) d.x = 0;
  if (!vertical_) d.y = 0;
  SetContentPosition(content()->anchoredPosition() + d);
}

Vector2 ScrollRect::Clamp(Vector2 pos) const {
  const RectTransform* view = viewport();
  if (!content() || !view) return pos;
  // Content bounds in the viewport's space with `pos` as the anchored position.
  const Vector2 shift = pos - content()->anchoredPosition();
  Rect c = content()->worldRect();
  c.x += shift.x;
  c.y += shift.y;
  const Rect v = view->worldRect();
  auto axis = [](float cmin, float csize, float vmin, float vsize, bool top_aligned) {
    // Returns the correction that keeps the content over the viewport.
    if (csize <= vsize) return top_aligned ? (vmin + vsize) - (cmin + csize) : vmin - cmin;
    if (cmin > vmin) return vmin - cmin;
    if (cmin + csize < vmin + vsize) return (vmin + vsize) - (cmin + csize);
    return 0.0f;
  };
  pos.x += axis(c.x, c.width, v.x, v.width, false);
  pos.y += axis(c.y, c.height, v.y, v.height, true);
  return pos;
}

void ScrollRect::SetContentPosition(Vector2 pos) {
  if (!content()) return;
  pos = Clamp(pos);
  if (!horizontal_) pos.x = content()->anchoredPosition().x;
  if (!vertical_) pos.y = content()->anchoredPosition().y;
  content()->SetAnchoredPosition(pos);
}

void ScrollRect::LateUpdate() {
  if (!content()) return;
  const float dt = engine().time().unscaledDeltaTime();
  const Vector2 now = content()->anchoredPosition();
  if (dragging_) {
    if (dt > 0) velocity_ = (now - prev_position_) * (1.0f / dt);
  } else if (inertia_ && velocity_.sqrMagnitude() > 1 && dt > 0) {
    const float k = std::pow(deceleration_rate_, dt);
    velocity_ = velocity_ * k;
    SetContentPosition(now + velocity_ * dt);
    if (content()->anchoredPosition() == now) velocity_ = Vector2();  // hit an edge
  } else {
    velocity_ = Vector2();
  }
  prev_position_ = content()->anchoredPosition();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vector2();
}

}  // namespace hotshell::engine

namespace hotshell::engine {

std::optional<Rect> ScrollClipRect(const SceneObject& object) {
  std::optional<Rect> clip;
  for (SceneObject* o = object.parent(); o; o = o->parent()) {
    auto* view = o->GetComponent<ScrollRect>();
    if (!view || !view->enabled() || !view->viewport()) continue;
    const Rect v = view->viewport()->worldRect();
    if (!clip) {
      clip = v;
      continue;
    }
    const float x0 = std::max(clip->xMin(), v.xMin());
    const float y0 = std::max(clip->yMin(), v.yMin());
    const float x1 = std::min(clip->xMax(), v.xMax());
    const float y1 = std::min(clip->yMax(), v.yMax());
    clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  }
  return clip;
}

}  // namespace hotshell::engine
