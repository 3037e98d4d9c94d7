#include "hotfix/bindings/ui_bindings.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <mono/metadata/object.h>

#include "hotfix/convertors.h"
#include "hotfix/script_value_marshal.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_type.h"
#include "ui/base_image.h"
#include "ui/circle_image.h"
#include "ui/radus_image.h"
#include "ui/show_log.h"
#include "ui/ui_button_extension.h"
#include "ui/vh_scroll_rect.h"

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

engine::SceneObject& ObjectOf(int64_t id) {
  engine::Engine* e = engine::Engine::Current();
  engine::SceneObject* o = (e != nullptr && id > 0) ? e->FindObjectById(static_cast<uint64_t>(id)) : nullptr;
  if (o == nullptr) throw std::invalid_argument("the scene object is gone");
  return *o;
}

// The scene object behind a script SceneObject, or null for a null handle.
engine::SceneObject* ObjectOfHandle(MonoObject* handle) {
  if (handle == nullptr) return nullptr;
  return &ObjectOf(runtime::GetFieldInteger(handle, "m_Handle").value_or(0));
}

MonoObject* HandleOf(engine::SceneObject* object) {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw std::logic_error("UI builders outside script code");
  return NewShellHandle(*domain, "SceneObject", static_cast<int64_t>(object->id()));
}

template <typename T>
void AddOnce(engine::SceneObject& o) {
  if (!o.GetComponent<T>()) o.AddComponent<T>();
}

// Adds the widget of `kind` (0 button, 1 image, 2 radar, 3 circle, 4 console) unless present.
int64_t AddWidget(int64_t id, int32_t kind) {
  engine::SceneObject& o = ObjectOf(id);
  switch (kind) {
    case 0: AddOnce<UIButtonExtension>(o); break;
    case 1: AddOnce<BaseImage>(o); break;
    case 2: AddOnce<RadusImage>(o); break;
    case 3: AddOnce<CircleImage>(o); break;
    case 4: AddOnce<ShowLog>(o); break;
    default: throw std::invalid_argument("no widget kind " + std::to_string(kind));
  }
  return id;
}

// ---- builders ----

MonoObject* CreateNewUI() { return HandleOf(UIButtonExtension::CreateNewUI()); }
MonoObject* CreateUIElementRoot(MonoString* name, float w, float h) {
  return HandleOf(UIButtonExtension::CreateUIElementRoot(runtime::ToUtf8(name), w, h));
}
MonoObject* CreateUIObject(MonoString* name, MonoObject* parent) {
  return HandleOf(UIButtonExtension::CreateUIObject(runtime::ToUtf8(name), ObjectOfHandle(parent)));
}
MonoObject* CreateUIText(MonoString* name, MonoString* text, MonoObject* parent) {
  return HandleOf(UIButtonExtension::CreateUIText(runtime::ToUtf8(name), text ? runtime::ToUtf8(text) : "",
                                                  ObjectOfHandle(parent)));
}
void SetParentAndAlign(MonoObject* child, MonoObject* parent) {
  UIButtonExtension::SetParentAndAlign(ObjectOfHandle(child), ObjectOfHandle(parent));
}
void SetLayerRecursively(MonoObject* go, int32_t layer) {
  UIButtonExtension::SetLayerRecursively(ObjectOfHandle(go), layer);
}

// ---- graphics, layout, scroll views ----

engine::Graphic& GraphicOf(int64_t id) {
  auto* g = ObjectOf(id).GetComponent<engine::Graphic>();
  if (g == nullptr) throw std::invalid_argument("the scene object has no graphic");
  return *g;
}

void GetColor(int64_t id, engine::Color* out) { *out = GraphicOf(id).color(); }
void SetColor(int64_t id, float r, float g, float b, float a) { GraphicOf(id).SetColor(engine::Color(r, g, b, a)); }

void SetShape(int64_t id, MonoBoolean fill, float thickness) {
  CircleImage& c = Widget<CircleImage>(id);
  c.fill = fill != 0;
  c.thickness = thickness;
  c.SetAllDirty();
}

engine::RectTransform& RectOf(int64_t id) {
  auto* rt = ObjectOf(id).GetComponent<engine::RectTransform>();
  if (rt == nullptr) throw std::invalid_argument("the scene object has no RectTransform");
  return *rt;
}

engine::Vector2 RectPair(const engine::RectTransform& rt, int32_t slot) {
  switch (slot) {
    case 0: return rt.anchorMin();
    case 1: return rt.anchorMax();
    case 2: return rt.pivot();
    case 3: return rt.sizeDelta();
    case 4: return rt.anchoredPosition();
    default: throw std::invalid_argument("no RectTransform value " + std::to_string(slot));
  }
}

float GetRect(int64_t id, int32_t slot, int32_t axis) {
  const engine::Vector2 v = RectPair(RectOf(id), slot);
  return axis == 0 ? v.x : v.y;
}

void SetRect(int64_t id, int32_t slot, float x, float y) {
  engine::RectTransform& rt = RectOf(id);
  const engine::Vector2 v(x, y);
  switch (slot) {
    case 0: rt.SetAnchorMin(v); break;
    case 1: rt.SetAnchorMax(v); break;
    case 2: rt.SetPivot(v); break;
    case 3: rt.SetSizeDelta(v); break;
    case 4: rt.SetAnchoredPosition(v); break;
    default: throw std::invalid_argument("no RectTransform value " + std::to_string(slot));
  }
  // Graphics below may change size: rebuild their meshes.
  for (auto* g : rt.gameObject()->GetComponents<engine::Graphic>()) g->SetVerticesDirty();
}

// A scroll view (kind 0) or nested scroll view (kind 1, handing cross drags to `parent`'s).
int64_t AddScroll(int64_t id, int64_t content, MonoBoolean vertical, int32_t kind, int64_t parent) {
  engine::SceneObject& o = ObjectOf(id);
  engine::ScrollRect* view = o.GetComponent<engine::ScrollRect>();
  if (view == nullptr) {
    if (kind == 1) {
      auto* nested = o.AddComponent<VHScrollRect>();
      if (parent != 0) nested->SetParentScroll(ObjectOf(parent).GetComponent<engine::ScrollRect>());
      view = nested;
    } else {
      view = o.AddComponent<engine::ScrollRect>();
    }
  }
  view->SetContent(&RectOf(content));
  view->SetVertical(vertical != 0);
  view->SetHorizontal(vertical == 0);
  return id;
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
      runtime::Bind<&AddWidget>("UIButtonExtension::Add"),
      runtime::Bind<&CreateNewUI>("UIButtonExtension::CreateNewUI"),
      runtime::Bind<&CreateUIElementRoot>("UIButtonExtension::CreateUIElementRoot"),
      runtime::Bind<&CreateUIObject>("UIButtonExtension::CreateUIObject"),
      runtime::Bind<&CreateUIText>("UIButtonExtension::CreateUIText"),
      runtime::Bind<&SetParentAndAlign>("UIButtonExtension::SetParentAndAlign"),
      runtime::Bind<&SetLayerRecursively>("UIButtonExtension::SetLayerRecursively"),
      runtime::Bind<&GetColor>("UIGraphic::GetColor"),
      runtime::Bind<&SetColor>("UIGraphic::SetColor"),
      runtime::Bind<&SetShape>("CircleImage::SetShape"),
      runtime::Bind<&Has<engine::RectTransform>>("RectTransform::Has"),
      runtime::Bind<&GetRect>("RectTransform::Get"),
      runtime::Bind<&SetRect>("RectTransform::Set"),
      runtime::Bind<&AddScroll>("ScrollRect::AddScroll"),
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
