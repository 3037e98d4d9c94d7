// UIButtonExtension: a button that reports click, long click, down, up, enter and exit to
// listeners. The long click fires once the button has been held longer than onLongWaitTime
// (strictly greater, measured on scaled engine time from the press), and again after each
// further onLongWaitTime when onLongContinue is set: at most one long click per frame, and a
// negative onLongWaitTime counts as 0. Also carries static helpers that build UI objects from
// code.
//
// Only the primary button (left mouse button or a touch) counts for click, down and up. Click,
// down, up and the long press need the control active and interactable; enter and exit only
// active. Submit clicks and shows the pressed state through a fade.
//
// Owned by its SceneObject. Thread: main thread. Failures: a listener's exception reaches the
// event dispatcher, which reports it on the engine console.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/vector2.h"
#include "ui/button_clicked_event.h"

namespace hotshell {

namespace engine {
class Text;
}

class UIButtonExtension : public engine::Selectable {
 public:
  std::string TypeName() const override { return "UIButtonExtension"; }

  float onLongWaitTime = 1.5f;
  bool onLongContinue = false;
  std::string clickAuidoName;
  ButtonClickedEvent m_OnClick;
  ButtonClickedEvent m_OnLongClick;
  ButtonClickedEvent m_OnDown;
  ButtonClickedEvent m_OnUp;
  ButtonClickedEvent m_OnEnter;
  ButtonClickedEvent m_OnExit;
  bool isPointerDown = false;
  bool isPointerInside = false;
  float downTime = 0;

  // The label: the text of the child named "Text", else of the first child; none without one.
  std::optional<std::string> text() const;
  void SetText(std::string_view value);
  bool isDown() const { return isPointerDown; }
  bool isEnter() const { return isPointerInside; }

  ButtonClickedEvent& onClick() { return m_OnClick; }
  ButtonClickedEvent& onLongClick() { return m_OnLongClick; }
  ButtonClickedEvent& onDown() { return m_OnDown; }
  ButtonClickedEvent& onUp() { return m_OnUp; }
  ButtonClickedEvent& onEnter() { return m_OnEnter; }
  ButtonClickedEvent& onExit() { return m_OnExit; }
  void SetOnClick(ButtonClickedEvent e) { m_OnClick = std::move(e); }
  void SetOnLongClick(ButtonClickedEvent e) { m_OnLongClick = std::move(e); }
  void SetOnDown(ButtonClickedEvent e) { m_OnDown = std::move(e); }
  void SetOnUp(ButtonClickedEvent e) { m_OnUp = std::move(e); }
  void SetOnEnter(ButtonClickedEvent e) { m_OnEnter = std::move(e); }
  void SetOnExit(ButtonClickedEvent e) { m_OnExit = std::move(e); }

  // Engine event handlers.
  virtual void OnPointerClick(engine::PointerEventData& data);
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnSubmit(engine::BaseEventData& data) override;
  void OnDisable() override;
  bool Accepts(engine::EventTriggerType kind) const override;
  void OnUiEvent(engine::EventTriggerType kind, engine::BaseEventData& data) override;

  // ---- static UI-building helpers (objects of the current engine) ----
  static engine::SceneObject* CreateUIElementRoot(std::string_view name, engine::Vector2 size);
  static engine::SceneObject* CreateUIElementRoot(std::string_view name, float w, float h);
  static engine::SceneObject* CreateUIObject(std::string_view name, engine::SceneObject* parent);
  static engine::SceneObject* CreateUIText(std::string_view name, std::string_view text,
                                           engine::SceneObject* parent);
  static void SetDefaultTextValues(engine::Text* text);
  static void SetParentAndAlign(engine::SceneObject* child, engine::SceneObject* parent);
  static void SetLayerRecursively(engine::SceneObject* object, int layer);
  // "Canvas" on the "UI" layer with a screen-space-overlay canvas, a scaler and a raycaster.
  static engine::SceneObject* CreateNewUI();

  // The first object (T = SceneObject) or component of type T whose object is named `name`:
  // inactive objects included, in creation order; null when there is none.
  template <typename T>
  static T* findRes(std::string_view name) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    for (engine::SceneObject* o : e->AllObjects()) {
      if (o->isDestroyed() || o->name() != name) continue;
      if constexpr (std::is_same_v<T, engine::SceneObject>) {
        return o;
      } else if (T* c = o->GetComponent<T>()) {
        return c;
      }
    }
    return nullptr;
  }

 private:
  engine::Text* Label() const;
  void Press();
  void Down();
  void Up();
  void Enter();
  void Exit();
  void LongClick();
  bool Usable() const { return IsActive() && IsInteractable(); }
};

}  // namespace hotshell
