#include "hotfix/bindings/ui_bindings.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <mono/metadata/object.h>

#include "hotfix/convertors.h"
#include "platform/engine/engine.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "ui/circle_image.h"
#include "ui/radus_image.h"
#include "ui/ui_button_extension.h"

namespace hotshell {
namespace {

template <typename T>
T* WidgetOrNull(int64_t id) {
  engine::Engine* e = engine::Engine::Current();
  if (e == nullptr || id <= 0) return nullptr;
  engine::SceneObject* o = e->FindObjectById(static_cast<uint64_t>(id));
  return o ? o->GetComponent<T>() : nullptr;
}

template <typename T>
T& Widget(int64_t id) {
  T* w = WidgetOrNull<T>(id);
  if (w == nullptr) throw std::invalid_argument("the widget's scene object is gone");
  return *w;
}

template <typename T>
MonoBoolean Has(int64_t id) {
  return WidgetOrNull<T>(id) != nullptr;
}

// ---- UIButtonExtension ----

ButtonClickedEvent& EventOf(int64_t id, int32_t ev) {
  UIButtonExtension& b = Widget<UIButtonExtension>(id);
  switch (ev) {
    case 0: return b.onClick();
    case 1: return b.onLongClick();
    case 2: return b.onDown();
    case 3: return b.onUp();
    case 4: return b.onEnter();
    case 5: return b.onExit();
    default: throw std::invalid_argument("no button event " + std::to_string(ev));
  }
}

void AddListener(int64_t id, int32_t ev, MonoObject* call) {
  if (call == nullptr) throw std::invalid_argument("AddListener: no listener");
  ButtonClickedEvent& event = EventOf(id, ev);
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw std::logic_error("AddListener outside script code");
  event.AddListener(domain->Convert<UIActionCallback>(call));
}

void RemoveAllListeners(int64_t id, int32_t ev) { EventOf(id, ev).RemoveAllListeners(); }
int32_t GetListenerCount(int64_t id, int32_t ev) { return EventOf(id, ev).GetListenerCount(); }
void Invoke(int64_t id, int32_t ev) { EventOf(id, ev).Invoke(); }

float GetLongWaitTime(int64_t id) { return Widget<UIButtonExtension>(id).onLongWaitTime; }
void SetLongWaitTime(int64_t id, float v) { Widget<UIButtonExtension>(id).onLongWaitTime = v; }
MonoBoolean GetLongContinue(int64_t id) { return Widget<UIButtonExtension>(id).onLongContinue; }
void SetLongContinue(int64_t id, MonoBoolean v) { Widget<UIButtonExtension>(id).onLongContinue = v != 0; }
MonoString* GetClickAudioName(int64_t id) {
  return runtime::NewString(Widget<UIButtonExtension>(id).clickAuidoName);
}
void SetClickAudioName(int64_t id, MonoString* v) {
  Widget<UIButtonExtension>(id).clickAuidoName = v ? runtime::ToUtf8(v) : "";
}
MonoString* GetText(int64_t id) {
  auto text = Widget<UIButtonExtension>(id).text();
  return text ? runtime::NewString(*text) : nullptr;
}
void SetText(int64_t id, MonoString* v) { Widget<UIButtonExtension>(id).SetText(v ? runtime::ToUtf8(v) : ""); }
MonoBoolean GetIsDown(int64_t id) { return Widget<UIButtonExtension>(id).isDown(); }
MonoBoolean GetIsEnter(int64_t id) { return Widget<UIButtonExtension>(id).isEnter(); }
MonoBoolean GetInteractable(int64_t id) { return Widget<UIButtonExtension>(id).interactable(); }
void SetInteractable(int64_t id, MonoBoolean v) { Widget<UIButtonExtension>(id).SetInteractable(v != 0); }

// ---- RadusImage ----

float& Corner(int64_t id, int32_t corner) {
  RadusImage& r = Widget<RadusImage>(id);
  switch (corner) {
    case 0: return r.firstPercent;
    case 1: return r.secondePercent;
    case 2: return r.thirdPercent;
    default: throw std::invalid_argument("no radar corner " + std::to_string(corner));
  }
}

float GetCorner(int64_t id, int32_t corner) { return Corner(id, corner); }
void SetCorner(int64_t id, int32_t corner, float v) {
  Corner(id, corner) = v;
  Widget<RadusImage>(id).SetVerticesDirty();
}

// ---- CircleImage ----

float GetFillPercent(int64_t id) { return Widget<CircleImage>(id).FillPercent(); }
void SetFillPercent(int64_t id, float v) { Widget<CircleImage>(id).SetFillPercent(v); }

}  // namespace

void BindUI() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&AddListener>("ButtonClickedEvent::AddListener"),
      runtime::Bind<&RemoveAllListeners>("ButtonClickedEvent::RemoveAllListeners"),
      runtime::Bind<&GetListenerCount>("ButtonClickedEvent::GetListenerCount"),
      runtime::Bind<&Invoke>("ButtonClickedEvent::Invoke"),
      runtime::Bind<&Has<UIButtonExtension>>("UIButtonExtension::Has"),
      runtime::Bind<&GetLongWaitTime>("UIButtonExtension::GetLongWaitTime"),
      runtime::Bind<&SetLongWaitTime>("UIButtonExtension::SetLongWaitTime"),
      runtime::Bind<&GetLongContinue>("UIButtonExtension::GetLongContinue"),
      runtime::Bind<&SetLongContinue>("UIButtonExtension::SetLongContinue"),
      runtime::Bind<&GetClickAudioName>("UIButtonExtension::GetClickAudioName"),
      runtime::Bind<&SetClickAudioName>("UIButtonExtension::SetClickAudioName"),
      runtime::Bind<&GetText>("UIButtonExtension::GetText"),
      runtime::Bind<&SetText>("UIButtonExtension::SetText"),
      runtime::Bind<&GetIsDown>("UIButtonExtension::GetIsDown"),
      runtime::Bind<&GetIsEnter>("UIButtonExtension::GetIsEnter"),
      runtime::Bind<&GetInteractable>("UIButtonExtension::GetInteractable"),
      runtime::Bind<&SetInteractable>("UIButtonExtension::SetInteractable"),
      runtime::Bind<&Has<RadusImage>>("RadusImage::Has"),
      runtime::Bind<&GetCorner>("RadusImage::Get"),
      runtime::Bind<&SetCorner>("RadusImage::Set"),
      runtime::Bind<&Has<CircleImage>>("CircleImage::Has"),
      runtime::Bind<&GetFillPercent>("CircleImage::GetFillPercent"),
      runtime::Bind<&SetFillPercent>("CircleImage::SetFillPercent"),
  });
}

}  // namespace hotshell
