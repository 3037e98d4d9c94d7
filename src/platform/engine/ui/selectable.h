// Selectable: the base of interactive UI controls. It keeps the interactable flag, the pointer
// state, the visual selection state (normal, highlighted, pressed, disabled) and shows it by
// tinting its target graphic with the colour block, fading over fadeDuration.
//
// Event handling: OnUiEvent routes pointer enter/exit/down/up, select, deselect and submit to
// the virtual handlers below; derived controls override them and call the base. Only the primary
// (left) button changes the pointer-down state. A press selects the control in the event system.
//
// Owned by its SceneObject. Thread: main thread. Failures: none of its own.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event_data.h"
#include "platform/engine/ui/color.h"
#include "platform/engine/ui/component_ref.h"
#include "platform/engine/ui_event_receiver.h"

namespace hotshell::engine {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

class Selectable : public Component, public UiEventReceiver {
 public:
  std::string TypeName() const override { return "Selectable"; }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Enabled and its object active in the hierarchy.
  bool IsActive() const { return isActiveAndEnabled(); }
  bool IsInteractable() const { return interactable_; }

  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; }
  // The graphic tinted by transitions (by default the first graphic on this object).
  Graphic* targetGraphic() const;
  // Another graphic to tint; destroying it later brings back the default.
  void SetTargetGraphic(Graphic* g);

  // The state the control should show now, from the flags.
  SelectionState currentSelectionState() const;
  // The state shown by the last transition.
  SelectionState shownState() const { return shown_state_; }
  // Shows `state`; instant skips the fade.
  virtual void DoStateTransition(SelectionState state, bool instant);

  virtual void OnPointerDown(PointerEventData& data);
  virtual void OnPointerUp(PointerEventData& data);
  virtual void OnPointerEnter(PointerEventData& data);
  virtual void OnPointerExit(PointerEventData& data);
  virtual void OnSelect(BaseEventData& data);
  virtual void OnDeselect(BaseEventData& data);
  virtual void OnSubmit(BaseEventData& data) {}

  bool Accepts(EventTriggerType kind) const override;
  void OnUiEvent(EventTriggerType kind, BaseEventData& data) override;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void EvaluateAndTransitionToSelectionState();

 private:
  bool interactable_ = true;
  ColorBlock colors_;
  ComponentRef<Graphic> target_graphic_;
  bool pointer_down_ = false;
  bool pointer_inside_ = false;
  bool has_selection_ = false;
  SelectionState shown_state_ = SelectionState::Normal;
};

}  // namespace hotshell::engine
