// VHScrollRect: a scroll view that can sit inside a scroll view of the other direction. At drag
// start it compares the first touch's movement since the previous frame: along its own axis
// (strictly larger) the gesture is its own; otherwise (diagonal included) the whole gesture goes
// to parentScroll, and to loopView when one is attached. Begin drag and drag reach the parent
// first, then the loop view; end drag reaches the loop view first, then the parent.
//
// With no touch (mouse input), the pointer event's own movement stands in for the touch's.
// Forwarding skips a parent or loop view whose object has been destroyed.
//
// Owned by its SceneObject. Thread: main thread. Failures: none.
#pragma once

#include "platform/engine/ui/component_ref.h"
#include "platform/engine/ui/loop_list_view.h"
#include "platform/engine/ui/scroll_rect.h"

namespace hotshell {

class VHScrollRect : public engine::ScrollRect {
 public:
  std::string TypeName() const override { return "VHScrollRect"; }

  engine::ScrollRect* parentScroll() const;
  void SetParentScroll(engine::ScrollRect* parent);
  engine::LoopListView* loopView() const;
  void SetLoopView(engine::LoopListView* view);

  bool isVertical = false;
  bool isSelf = false;

  void Start() override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 private:
  engine::ComponentRef<engine::ScrollRect> parent_;
  engine::ComponentRef<engine::LoopListView> loop_;
};

}  // namespace hotshell
