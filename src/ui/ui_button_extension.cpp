#include "ui/ui_button_extension.h"

#include <algorithm>

#include "platform/engine/routine.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "util/layer.h"

namespace hotshell {

using engine::BaseEventData;
using engine::EventTriggerType;
using engine::PointerButton;
using engine::PointerEventData;
using engine::RoutineWait;
using engine::SceneObject;

engine::Text* UIButtonExtension::Label() const {
  SceneObject* self = gameObject();
  if (!self) return nullptr;
  for (SceneObject* child : self->children()) {
    if (!child->isDestroyed() && child->name() == "Text") {
      if (auto* t = child->GetComponent<engine::Text>()) return t;
      break;
    }
  }
  if (!self->children().empty()) return self->children().front()->GetComponent<engine::Text>();
  return nullptr;
}

std::optional<std::string> UIButtonExtension::text() const {
  if (engine::Text* t = Label()) return t->text();
  return std::nullopt;
}

void UIButtonExtension::SetText(std::string_view value) {
  if (engine::Text* t = Label()) t->SetText(std::string(value));
}

// ---- event handlers --------------------------------------------------------------------------

bool UIButtonExtension::Accepts(EventTriggerType kind) const {
  return kind == EventTriggerType::PointerClick || Selectable::Accepts(kind);
}

void UIButtonExtension::OnUiEvent(EventTriggerType kind, BaseEventData& data) {
  if (kind == EventTriggerType::PointerClick) {
    if (auto* p = dynamic_cast<PointerEventData*>(&data)) OnPointerClick(*p);
    return;
  }
  Selectable::OnUiEvent(kind, data);
}

void UIButtonExtension::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  Press();
}

void UIButtonExtension::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  isPointerDown = true;
  Down();
  Selectable::OnPointerDown(data);
}

void UIButtonExtension::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  Up();
  isPointerDown = false;
  Selectable::OnPointerUp(data);
}

void UIButtonExtension::OnPointerEnter(PointerEventData& data) {
  Selectable::OnPointerEnter(data);
  isPointerInside = true;
  Enter();
}

void UIButtonExtension::OnPointerExit(PointerEventData& data) {
  Exit();
  isPointerInside = false;
  Selectable::OnPointerExit(data);
}

void UIButtonExtension::OnSubmit(BaseEventData&) {
  Press();
  if (!Usable()) return;
  DoStateTransition(engine::SelectionState::Pressed, false);
  // Submit fade: after the colour block's fade duration (unscaled), show the current state.
  const float fade = colors().fadeDuration;
  StartCoroutine([this, fade, elapsed = 0.0f]() mutable -> std::optional<RoutineWait> {
    if (elapsed < fade) {
      elapsed += engine().time().unscaledDeltaTime();
      return RoutineWait::NextFrame();
    }
    DoStateTransition(currentSelectionState(), false);
    return std::nullopt;
  });
}

void UIButtonExtension::OnDisable() {
  Selectable::OnDisable();
  isPointerDown = false;
  isPointerInside = false;
}

// ---- actions ---------------------------------------------------------------------------------

void UIButtonExtension::Press() {
  if (Usable()) m_OnClick.Invoke();
}

void UIButtonExtension::Down() {
  if (!Usable()) return;
  m_OnDown.Invoke();
  // Long-press routine: one step per frame while the button stays held, at most one long click
  // per step. A negative wait counts as 0 (script code may set any value).
  StartCoroutine([this, first = true]() mutable -> std::optional<RoutineWait> {
    const float now = static_cast<float>(engine().time().time());
    if (first) {
      downTime = now;
      first = false;
    }
    if (!isPointerDown) return std::nullopt;
    if (!(now - downTime > std::max(onLongWaitTime, 0.0f))) return RoutineWait::NextFrame();
    LongClick();
    if (!onLongContinue) return std::nullopt;
    downTime = now;
    return RoutineWait::NextFrame();
  });
}

void UIButtonExtension::Up() {
  if (Usable() && isPointerDown) m_OnUp.Invoke();
}

void UIButtonExtension::Enter() {
  if (IsActive()) m_OnEnter.Invoke();
}

void UIButtonExtension::Exit() {
  if (IsActive() && isPointerInside) m_OnExit.Invoke();
}

void UIButtonExtension::LongClick() {
  if (IsActive() && isPointerDown) m_OnLongClick.Invoke();
}

// ---- static helpers --------------------------------------------------------------------------

namespace {
SceneObject* NewObject(std::string_view name) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) throw std::logic_error("UIButtonExtension: no engine to create UI objects in");
  return e->CreateObject(std::string(name));
}
}  // namespace

SceneObject* UIButtonExtension::CreateUIElementRoot(std::string_view name, engine::Vector2 size) {
  SceneObject* o = NewObject(name);
  o->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
  return o;
}

SceneObject* UIButtonExtension::CreateUIElementRoot(std::string_view name, float w, float h) {
  return CreateUIElementRoot(name, engine::Vector2(w, h));
}

SceneObject* UIButtonExtension::CreateUIObject(std::string_view name, SceneObject* parent) {
  SceneObject* o = NewObject(name);
  o->AddComponent<engine::RectTransform>();
  SetParentAndAlign(o, parent);
  return o;
}

SceneObject* UIButtonExtension::CreateUIText(std::string_view name, std::string_view text,
                                             SceneObject* parent) {
  SceneObject* o = CreateUIObject(name, parent);
  auto* t = o->AddComponent<engine::Text>();
  t->SetText(std::string(text));
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  SetDefaultTextValues(t);
  auto* rt = o->GetComponent<engine::RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  return o;
}

void UIButtonExtension::SetDefaultTextValues(engine::Text* text) {
  if (text) text->SetColor(engine::Color(0.19607843f, 0.19607843f, 0.19607843f, 1));
}

void UIButtonExtension::SetParentAndAlign(SceneObject* child, SceneObject* parent) {
  if (!parent || !child) return;
  child->SetParent(parent);  // local layout values are kept, so the local position stays
  SetLayerRecursively(child, parent->layer());
}

void UIButtonExtension::SetLayerRecursively(SceneObject* object, int layer) {
  if (!object) return;
  object->SetLayer(layer);
  for (SceneObject* child : object->children()) SetLayerRecursively(child, layer);
}

SceneObject* UIButtonExtension::CreateNewUI() {
  SceneObject* root = NewObject("Canvas");
  root->SetLayer(Layer::UI);
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  root->AddComponent<engine::CanvasScaler>();
  root->AddComponent<engine::GraphicRaycaster>();
  return root;
}

}  // namespace hotshell
