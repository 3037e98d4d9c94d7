#include "hotfix/bindings/ui_bindings.h"

#include <cstdint>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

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
#include "platform/engine/ui/loop_list_view.h"
#include "platform/engine/ui/text.h"
#include "ui/base_image.h"
#include "ui/circle_image.h"
#include "ui/radus_image.h"
#include "ui/show_log.h"
#include "ui/ui_button_extension.h"
#include "ui/vh_scroll_rect.h"
#include "util/tools.h"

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

// ---- members beyond the first set ----

MonoObject* CreateUIElementRootOfSize(MonoString* name, engine::Vector2* size) {
  return HandleOf(UIButtonExtension::CreateUIElementRoot(runtime::ToUtf8(name), *size));
}

void SetDefaultTextValues(MonoObject* go) {
  engine::SceneObject* o = ObjectOfHandle(go);
  auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
  if (text == nullptr) throw std::invalid_argument("SetDefaultTextValues: the object has no text");
  UIButtonExtension::SetDefaultTextValues(text);
}

// Every live scene object named `name` (inactive ones included), in creation order.
MonoArray* ObjectsNamed(MonoString* name) {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  engine::Engine* e = engine::Engine::Current();
  if (domain == nullptr || e == nullptr) throw std::logic_error("findRes outside script code");
  const std::string wanted = runtime::ToUtf8(name);
  std::vector<engine::SceneObject*> found;
  for (engine::SceneObject* o : e->AllObjects()) {
    if (!o->isDestroyed() && o->name() == wanted) found.push_back(o);
  }
  MonoClass* klass = domain->FindType("SceneObject").Raw();
  MonoArray* out = mono_array_new(domain->Raw(), klass, found.size());
  for (size_t i = 0; i < found.size(); ++i) mono_array_setref(out, i, HandleOf(found[i]));
  return out;
}

void SetLayer(MonoObject* go, int32_t layer, MonoBoolean includeChild) {
  Tools::SetLayer(ObjectOfHandle(go), layer, includeChild != 0);
}

// Listeners that script code added to a button event, so that RemoveListener finds them by the
// callback's own equality. Entries of buttons that are gone stay harmless: ids are never reused.
struct ScriptButtonListener {
  int64_t button;
  int32_t event;
  ButtonClickedEvent::ListenerId id;
  std::weak_ptr<runtime::ScriptDomain> domain;
  runtime::ScriptObject callback;
};
std::vector<ScriptButtonListener>& ButtonListeners() {
  static auto* table = new std::vector<ScriptButtonListener>();  // main thread only
  return *table;
}

void AddScriptListener(int64_t id, int32_t ev, MonoObject* call) {
  if (call == nullptr) throw std::invalid_argument("AddListener: no listener");
  ButtonClickedEvent& event = EventOf(id, ev);
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw std::logic_error("AddListener outside script code");
  ButtonClickedEvent::ListenerId listener = event.AddListener(domain->Convert<UIActionCallback>(call));
  // Records of buttons that are gone or of unloaded domains would keep script callbacks alive.
  std::erase_if(ButtonListeners(), [](const ScriptButtonListener& e) {
    return e.domain.expired() || WidgetOrNull<UIButtonExtension>(e.button) == nullptr;
  });
  ButtonListeners().push_back({id, ev, listener, domain->shared_from_this(), runtime::ScriptObject(call)});
}

void RemoveScriptListener(int64_t id, int32_t ev, MonoObject* call) {
  ButtonClickedEvent& event = EventOf(id, ev);
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (call == nullptr || domain == nullptr) return;
  runtime::ScriptMethod equals = domain->ObjectType().FindMethod("Equals", 1);
  auto& table = ButtonListeners();
  for (auto it = table.begin(); it != table.end();) {
    MonoObject* kept = it->callback.Get();
    void* args[1] = {call};
    if (it->button == id && it->event == ev && kept != nullptr && it->domain.lock().get() == domain &&
        runtime::Marshal<bool>::FromObject(domain->Invoke(equals, kept, args))) {
      event.RemoveListener(it->id);
      it = table.erase(it);
    } else {
      ++it;
    }
  }
}

// Replaces the listeners of event `ev` with a copy of those of another button's event.
void SetEvent(int64_t id, int32_t ev, int64_t from, int32_t fromEv) {
  ButtonClickedEvent copy = from == 0 ? ButtonClickedEvent() : EventOf(from, fromEv);
  EventOf(id, ev) = std::move(copy);
}

void RemoveAllListeners(int64_t id, int32_t ev) {
  EventOf(id, ev).RemoveAllListeners();
  std::erase_if(ButtonListeners(), [&](const ScriptButtonListener& e) { return e.button == id && e.event == ev; });
}

MonoBoolean GetIsPointerDown(int64_t id) { return Widget<UIButtonExtension>(id).isPointerDown; }
MonoBoolean GetIsPointerInside(int64_t id) { return Widget<UIButtonExtension>(id).isPointerInside; }
float GetDownTime(int64_t id) { return Widget<UIButtonExtension>(id).downTime; }

// CircleImage shape: 0 fill, 1 thickness, 2 segements; a change rebuilds the mesh.
float GetCircle(int64_t id, int32_t what) {
  CircleImage& c = Widget<CircleImage>(id);
  switch (what) {
    case 0: return c.fill ? 1.0f : 0.0f;
    case 1: return c.thickness;
    case 2: return static_cast<float>(c.segements);
    default: throw std::invalid_argument("no CircleImage value " + std::to_string(what));
  }
}
void SetCircle(int64_t id, int32_t what, float value) {
  CircleImage& c = Widget<CircleImage>(id);
  switch (what) {
    case 0: c.fill = value != 0; break;
    case 1: c.thickness = value; break;
    case 2: c.segements = static_cast<int>(value); break;
    default: throw std::invalid_argument("no CircleImage value " + std::to_string(what));
  }
  c.SetAllDirty();
}
// The inner (0) or outer (1) points of the last mesh, as x, y, z triples.
MonoArray* CircleVertices(int64_t id, int32_t which) {
  CircleImage& c = Widget<CircleImage>(id);
  const std::vector<engine::Vector3>& points = which == 0 ? c.innerVertices : c.outterVertices;
  MonoArray* out = mono_array_new(mono_domain_get(), mono_get_single_class(), points.size() * 3);
  for (size_t i = 0; i < points.size(); ++i) {
    mono_array_set(out, float, 3 * i, points[i].x);
    mono_array_set(out, float, 3 * i + 1, points[i].y);
    mono_array_set(out, float, 3 * i + 2, points[i].z);
  }
  return out;
}

// VHScrollRect: the views are named by the identity of their scene objects (0: none).
int64_t IdOfView(const engine::Component* view) { return view ? static_cast<int64_t>(view->gameObject()->id()) : 0; }
int64_t GetParentScroll(int64_t id) { return IdOfView(Widget<VHScrollRect>(id).parentScroll()); }
void SetParentScroll(int64_t id, int64_t parent) {
  Widget<VHScrollRect>(id).SetParentScroll(parent == 0 ? nullptr : &Widget<engine::ScrollRect>(parent));
}
int64_t GetLoopView(int64_t id) { return IdOfView(Widget<VHScrollRect>(id).loopView()); }
void SetLoopView(int64_t id, int64_t view) {
  Widget<VHScrollRect>(id).SetLoopView(view == 0 ? nullptr : &Widget<engine::LoopListView>(view));
}
MonoBoolean GetIsSelf(int64_t id) { return Widget<VHScrollRect>(id).isSelf; }
MonoBoolean GetIsVertical(int64_t id) { return Widget<VHScrollRect>(id).isVertical; }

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
      runtime::Bind<&AddScriptListener>("ButtonClickedEvent::AddListener"),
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
      runtime::Bind<&CreateUIElementRootOfSize>("UIButtonExtension::CreateUIElementRootOfSize"),
      runtime::Bind<&SetDefaultTextValues>("UIButtonExtension::SetDefaultTextValues"),
      runtime::Bind<&ObjectsNamed>("UIButtonExtension::ObjectsNamed"),
      runtime::Bind<&SetLayer>("Tools::SetLayer"),
      runtime::Bind<&RemoveScriptListener>("ButtonClickedEvent::RemoveListener"),
      runtime::Bind<&SetEvent>("UIButtonExtension::SetEvent"),
      runtime::Bind<&GetIsPointerDown>("UIButtonExtension::GetIsPointerDown"),
      runtime::Bind<&GetIsPointerInside>("UIButtonExtension::GetIsPointerInside"),
      runtime::Bind<&GetDownTime>("UIButtonExtension::GetDownTime"),
      runtime::Bind<&GetCircle>("CircleImage::GetShape"),
      runtime::Bind<&SetCircle>("CircleImage::SetShapeValue"),
      runtime::Bind<&CircleVertices>("CircleImage::Vertices"),
      runtime::Bind<&Has<VHScrollRect>>("VHScrollRect::Has"),
      runtime::Bind<&GetParentScroll>("VHScrollRect::GetParentScroll"),
      runtime::Bind<&SetParentScroll>("VHScrollRect::SetParentScroll"),
      runtime::Bind<&GetLoopView>("VHScrollRect::GetLoopView"),
      runtime::Bind<&SetLoopView>("VHScrollRect::SetLoopView"),
      runtime::Bind<&GetIsSelf>("VHScrollRect::GetIsSelf"),
      runtime::Bind<&GetIsVertical>("VHScrollRect::GetIsVertical"),
  });
}

}  // namespace hotshell
