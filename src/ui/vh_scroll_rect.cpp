#include "ui/vh_scroll_rect.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace hotshell {

engine::ScrollRect* VHScrollRect::parentScroll() const { return parent_.get(); }

void VHScrollRect::SetParentScroll(engine::ScrollRect* parent) {
  parent_ = engine::ComponentRef<engine::ScrollRect>(parent);
}

engine::LoopListView* VHScrollRect::loopView() const { return loop_.get(); }

void VHScrollRect::SetLoopView(engine::LoopListView* view) {
  loop_ = engine::ComponentRef<engine::LoopListView>(view);
}

void VHScrollRect::Start() {
  ScrollRect::Start();
  isVertical = vertical();
}

void VHScrollRect::OnBeginDrag(engine::PointerEventData& data) {
  engine::Input& input = engine().input();
  const engine::Vector2 d = input.touchCount() > 0 ? input.GetTouch(0).deltaPosition : data.delta;
  const float dx = std::fabs(d.x);
  const float dy = std::fabs(d.y);
  isSelf = isVertical ? dx < dy : dx > dy;
  if (isSelf) {
    ScrollRect::OnBeginDrag(data);
    return;
  }
  if (auto* p = parentScroll()) p->OnBeginDrag(data);
  if (auto* l = loopView()) l->OnBeginDrag(data);
}

void VHScrollRect::OnDrag(engine::PointerEventData& data) {
  if (isSelf) {
    ScrollRect::OnDrag(data);
    return;
  }
  if (auto* p = parentScroll()) p->OnDrag(data);
  if (auto* l = loopView()) l->OnDrag(data);
}

void VHScrollRect::OnEndDrag(engine::PointerEventData& data) {
  if (isSelf) {
    ScrollRect::OnEndDrag(data);
    return;
  }
  if (auto* l = loopView()) l->OnEndDrag(data);
  if (auto* p = parentScroll()) p->OnEndDrag(data);
}

}  // namespace hotshell
