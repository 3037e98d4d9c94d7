// ScrollRect: a scroll view. Dragging moves its content RectTransform inside the viewport along
// the enabled axes (horizontal, vertical); the content is clamped so it never leaves the viewport
// (content smaller than the viewport stays at its start). Released with velocity, it keeps moving
// and decelerates (velocity * decelerationRate^dt) until the speed drops below 1 px/s.
//
// Drag entry points are public and virtual so nested views can forward gestures to each other.
// The viewport is the given RectTransform or, by default (or once the given one is destroyed),
// the view's own. Content and viewport may be destroyed by other code while the view lives.
//
// Owned by its SceneObject. Thread: main thread. Failures: with no content, drags do nothing.
#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/event_data.h"
#include "platform/engine/ui/component_ref.h"
#include "platform/engine/ui/rect.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui_event_receiver.h"
#include "platform/engine/vector2.h"

namespace hotshell::engine {

class SceneObject;

class ScrollRect : public Component, public UiEventReceiver {
 public:
  std::string TypeName() const override { return "ScrollRect"; }

  // The content, or null once it has been destroyed.
  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* content) { content_ = ComponentRef<RectTransform>(content); }
  RectTransform* viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = ComponentRef<RectTransform>(viewport); }
  bool horizontal() const { return horizontal_; }
  bool vertical() const { return vertical_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  void SetVertical(bool on) { vertical_ = on; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  float decelerationRate() const { return deceleration_rate_; }
  void SetDecelerationRate(float r) { deceleration_rate_ = r; }
  Vector2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }

  virtual void OnInitializePotentialDrag(PointerEventData& data);
  virtual void OnBeginDrag(PointerEventData& data);
  virtual void OnDrag(PointerEventData& data);
  virtual void OnEndDrag(PointerEventData& data);
  virtual void OnScroll(PointerEventData& data);

  bool Accepts(EventTriggerType kind) const override;
  void OnUiEvent(EventTriggerType kind, BaseEventData& data) override;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  // Moves the content's anchored position to `pos`, clamped to the viewport.
  void SetContentPosition(Vector2 pos);
  Vector2 Clamp(Vector2 pos) const;

  ComponentRef<RectTransform> content_;
  ComponentRef<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  bool inertia_ = true;
  float deceleration_rate_ = 0.135f;
  float scroll_sensitivity_ = 1;
  bool dragging_ = false;
  Vector2 pointer_start_;
  Vector2 content_start_;
  Vector2 prev_position_;
  Vector2 velocity_;
};

}  // namespace hotshell::engine

namespace hotshell::engine {

// Scroll views show their content only inside their viewport: the area of `object` that can be
// seen and hit is the intersection of the viewports of every scroll view above it (canvas
// pixels), or unlimited (nullopt) when there is none.
std::optional<Rect> ScrollClipRect(const SceneObject& object);

}  // namespace hotshell::engine
