#include "ui/vh_scroll_rect.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace hotshell {
namespace {

template <typename T>
T* Alive(T* component, const engine::SceneObjectRef& ref) {
  if (!component) return nullptr;
  auto object = ref.lock();
  if (!object || object->isDestroyed()) return nullptr;
  // Compare addresses only: a component removed on its own is no longer in the list.
  for (const auto& c : object->components()) {
    if (c.get() == component) return c->isDestroyed() ? nullptr : component;
  }
  return nullptr;
}

}  // namespace

engine::ScrollRect* VHScrollRect::parentScroll() const { return Alive(parent_, parent_ref_); }

void VHScrollRect::SetParentScroll(engine::ScrollRect* parent) {
  parent_ = parent;
  parent_ref_ = parent ? parent->engine().RefOf(parent->gameObject()) : engine::SceneObjectRef();
}

engine::LoopListView* VHScrollRect::loopView() const { return Alive(loop_, loop_ref_); }

void VHScrollRect::SetLoopView(engine::LoopListView* view) {
  loop_ = view;
  loop_ref_ = view ? view->engine().RefOf(view->gameObject()) : engine::SceneObjectRef();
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
