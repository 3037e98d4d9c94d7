#include "platform/engine/ui/selectable.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"

namespace hotshell::engine {

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) has_selection_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::SetTargetGraphic(Graphic* g) { target_graphic_ = ComponentRef<Graphic>(g); }

Graphic* Selectable::targetGraphic() const {
  if (Graphic* given = target_graphic_.get()) return given;
  return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointer_down_) return SelectionState::Pressed;
  if (has_selection_) return SelectionState::Selected;
  if (pointer_inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  shown_state_ = state;
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  Color tint = colors_.normalColor;
  switch (state) {
    case SelectionState::Normal: tint = colors_.normalColor; break;
    case SelectionState::Highlighted: tint = colors_.highlightedColor; break;
    case SelectionState::Pressed: tint = colors_.pressedColor; break;
    case SelectionState::Selected: tint = colors_.selectedColor; break;
    case SelectionState::Disabled: tint = colors_.disabledColor; break;
  }
  if (Graphic* g = targetGraphic()) {
    const float m = colors_.colorMultiplier;
    g->CrossFadeColor(Color(tint.r * m, tint.g * m, tint.b * m, tint.a * m),
                      instant ? 0 : colors_.fadeDuration, true, true);
  }
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  if (!IsActive()) return;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  if (IsInteractable()) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  }
  pointer_down_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  pointer_down_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointer_inside_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointer_inside_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
  has_selection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  has_selection_ = false;
  EvaluateAndTransitionToSelectionState();
}

bool Selectable::Accepts(EventTriggerType kind) const {
  switch (kind) {
    case EventTriggerType::PointerDown:
    case EventTriggerType::PointerUp:
    case EventTriggerType::PointerEnter:
    case EventTriggerType::PointerExit:
    case EventTriggerType::Select:
    case EventTriggerType::Deselect:
    case EventTriggerType::Submit:
      return true;
    default:
      return false;
  }
}

void Selectable::OnUiEvent(EventTriggerType kind, BaseEventData& data) {
  auto* pointer = dynamic_cast<PointerEventData*>(&data);
  switch (kind) {
    case EventTriggerType::PointerDown: if (pointer) OnPointerDown(*pointer); break;
    case EventTriggerType::PointerUp: if (pointer) OnPointerUp(*pointer); break;
    case EventTriggerType::PointerEnter: if (pointer) OnPointerEnter(*pointer); break;
    case EventTriggerType::PointerExit: if (pointer) OnPointerExit(*pointer); break;
    case EventTriggerType::Select: OnSelect(data); break;
    case EventTriggerType::Deselect: OnDeselect(data); break;
    case EventTriggerType::Submit: OnSubmit(data); break;
    default: break;
  }
}

void Selectable::OnEnable() { DoStateTransition(currentSelectionState(), true); }

void Selectable::OnDisable() {
  pointer_down_ = false;
  pointer_inside_ = false;
  has_selection_ = false;
  DoStateTransition(SelectionState::Normal, true);
}

}  // namespace hotshell::engine
