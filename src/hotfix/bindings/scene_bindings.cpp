#include "hotfix/bindings/scene_bindings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <mono/metadata/object.h>

#include "hotfix/base_behaviour.h"
#include "hotfix/bindings/sprite_bindings.h"
#include "hotfix/convertors.h"
#include "hotfix/coroutine_adapter.h"
#include "hotfix/script_routine.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/sprite.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/texture2d.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"
#include "platform/tween/tween.h"
#include "shell/client_app.h"
#include "ui/base_image.h"
#include "ui/circle_image.h"
#include "ui/radus_image.h"
#include "ui/show_log.h"
#include "ui/ui_button_extension.h"
#include "ui/vh_scroll_rect.h"

namespace hotshell {
namespace {

using runtime::ScriptError;
using runtime::ScriptErrorKind;

// ---- the rules every call follows ------------------------------------------------------------

template <auto Fn, class F = decltype(Fn)>
struct MainOnly;
template <auto Fn, class R, class... A>
struct MainOnly<Fn, R (*)(A...)> {
  static R Call(A... args) {
    if (!engine::MainThread::IsCurrent()) {
      throw ScriptError(ScriptErrorKind::kInvalidOperation, "the scene API is main-thread only");
    }
    return Fn(args...);
  }
};
// Bind<&Fn> with the main-thread check first.
template <auto Fn>
runtime::InternalCall BindMain(const char* name) {
  return runtime::Bind<&MainOnly<Fn>::Call>(name);
}

engine::Engine& CurrentEngine() {
  engine::Engine* e = engine::Engine::Current();
  if (e == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no engine is running");
  return *e;
}

// The live object `id`; ObjectDisposedException naming it when it was destroyed.
engine::SceneObject& ObjectOf(int64_t id) {
  engine::Engine& e = CurrentEngine();
  if (id > 0) {
    if (engine::SceneObject* o = e.FindObjectById(static_cast<uint64_t>(id))) return *o;
    if (auto name = e.NameOfDestroyedObject(static_cast<uint64_t>(id))) {
      throw ScriptError(ScriptErrorKind::kObjectDisposed, "the SceneObject \"" + *name + "\" has been destroyed");
    }
  }
  throw ScriptError(ScriptErrorKind::kObjectDisposed, "the SceneObject #" + std::to_string(id) + " is gone");
}

int64_t IdOf(engine::SceneObject* o) { return o ? static_cast<int64_t>(o->id()) : 0; }

// ---- component kinds by their managed class name ---------------------------------------------

struct Kind {
  std::string_view name;
  engine::Component* (*find)(engine::SceneObject&);
  engine::Component* (*add)(engine::SceneObject&);
};

template <typename T>
engine::Component* FindKind(engine::SceneObject& o) {
  return o.GetComponent<T>();
}
template <typename T>
engine::Component* AddKind(engine::SceneObject& o) {
  if (T* existing = o.GetComponent<T>()) return existing;
  return o.AddComponent<T>();
}
engine::Component* AddRectFirst(engine::SceneObject& o, engine::Component* (*add)(engine::SceneObject&)) {
  if (!o.GetComponent<engine::RectTransform>()) o.AddComponent<engine::RectTransform>();
  return add(o);
}
template <typename T>
engine::Component* AddUi(engine::SceneObject& o) {
  return AddRectFirst(o, &AddKind<T>);
}
engine::Component* AddGraphicKind(engine::SceneObject& o) {
  return o.GetComponent<engine::Graphic>();  // a graphic comes with its own class
}

constexpr Kind kKinds[] = {
    {"RectTransform", &FindKind<engine::RectTransform>, &AddKind<engine::RectTransform>},
    {"BaseImage", &FindKind<BaseImage>, &AddUi<BaseImage>},
    {"RadusImage", &FindKind<RadusImage>, &AddUi<RadusImage>},
    {"CircleImage", &FindKind<CircleImage>, &AddUi<CircleImage>},
    {"Text", &FindKind<engine::Text>, &AddUi<engine::Text>},
    {"UIGraphic", &FindKind<engine::Graphic>, &AddGraphicKind},
    {"UIButtonExtension", &FindKind<UIButtonExtension>, &AddUi<UIButtonExtension>},
    {"ScrollRect", &FindKind<engine::ScrollRect>, &AddUi<engine::ScrollRect>},
    {"VHScrollRect", &FindKind<VHScrollRect>, &AddUi<VHScrollRect>},
    {"ShowLog", &FindKind<ShowLog>, &AddKind<ShowLog>},
    {"BaseBehaviour", &FindKind<BaseBehaviour>, &AddKind<BaseBehaviour>},
};

const Kind& KindNamed(MonoString* name) {
  const std::string text = runtime::ToUtf8(name);
  for (const Kind& k : kKinds) {
    if (k.name == text) return k;
  }
  throw std::invalid_argument("no shell component class " + text);
}

template <typename T>
T& ComponentOf(int64_t id, std::string_view kind) {
  engine::SceneObject& o = ObjectOf(id);
  T* c = o.GetComponent<T>();
  if (c == nullptr || c->isDestroyed()) {
    throw ScriptError(ScriptErrorKind::kObjectDisposed,
                      "the " + std::string(kind) + " of \"" + o.name() + "\" has been destroyed");
  }
  return *c;
}

engine::Component& ComponentOfKind(int64_t id, MonoString* kind_name) {
  const Kind& kind = KindNamed(kind_name);
  engine::SceneObject& o = ObjectOf(id);
  engine::Component* c = kind.find(o);
  if (c == nullptr || c->isDestroyed()) {
    throw ScriptError(ScriptErrorKind::kObjectDisposed,
                      "the " + std::string(kind.name) + " of \"" + o.name() + "\" has been destroyed");
  }
  return *c;
}

// ---- SceneObject -----------------------------------------------------------------------------

int64_t Create(MonoString* name) { return IdOf(CurrentEngine().CreateObject(runtime::ToUtf8(name))); }
MonoString* GetName(int64_t id) { return runtime::NewString(ObjectOf(id).name()); }
void SetName(int64_t id, MonoString* v) { ObjectOf(id).SetName(runtime::ToUtf8(v)); }
MonoBoolean GetActive(int64_t id, MonoBoolean in_hierarchy) {
  engine::SceneObject& o = ObjectOf(id);
  return in_hierarchy ? o.activeInHierarchy() : o.activeSelf();
}
void SetActive(int64_t id, MonoBoolean v) { ObjectOf(id).SetActive(v != 0); }
int32_t GetLayer(int64_t id) { return ObjectOf(id).layer(); }
void SetLayer(int64_t id, int32_t v) { ObjectOf(id).SetLayer(v); }
MonoBoolean IsDestroyed(int64_t id) {
  engine::Engine& e = CurrentEngine();
  return id <= 0 || e.FindObjectById(static_cast<uint64_t>(id)) == nullptr;
}
int64_t GetParent(int64_t id) { return IdOf(ObjectOf(id).parent()); }
void SetParent(int64_t id, int64_t parent) { ObjectOf(id).SetParent(parent ? &ObjectOf(parent) : nullptr); }
int32_t GetChildCount(int64_t id) { return static_cast<int32_t>(ObjectOf(id).children().size()); }
int64_t GetChild(int64_t id, int32_t index) {
  const auto& children = ObjectOf(id).children();
  if (index < 0 || static_cast<size_t>(index) >= children.size()) {
    throw std::invalid_argument("no child " + std::to_string(index));
  }
  return IdOf(children[static_cast<size_t>(index)]);
}
int64_t FindChild(int64_t id, MonoString* path) {
  engine::SceneObject* at = &ObjectOf(id);
  const std::string text = runtime::ToUtf8(path);
  size_t start = 0;
  while (at != nullptr && start <= text.size()) {
    const size_t slash = std::min(text.find('/', start), text.size());
    const std::string_view part(text.data() + start, slash - start);
    engine::SceneObject* next = nullptr;
    for (engine::SceneObject* c : at->children()) {
      if (!c->isDestroyed() && c->name() == part) {
        next = c;
        break;
      }
    }
    at = next;
    start = slash + 1;
  }
  return IdOf(at);
}
int64_t FindGlobal(MonoString* name) { return IdOf(CurrentEngine().FindObjectByName(runtime::ToUtf8(name))); }
void DestroyObject(int64_t id) { CurrentEngine().Destroy(&ObjectOf(id)); }
void KeepOnLoad(int64_t id) { ObjectOf(id).SetSurvivesSceneLoad(); }
int64_t AddByKind(int64_t id, MonoString* kind) {
  engine::SceneObject& o = ObjectOf(id);
  if (KindNamed(kind).add(o) == nullptr) throw std::invalid_argument("add a graphic by its own class");
  return id;
}
MonoBoolean HasKind(int64_t id, MonoString* kind) {
  engine::Component* c = KindNamed(kind).find(ObjectOf(id));
  return c != nullptr && !c->isDestroyed();
}
int64_t AddBehaviourNamed(int64_t id, MonoString* class_name) {
  engine::SceneObject& o = ObjectOf(id);
  if (o.GetComponent<BaseBehaviour>()) throw std::invalid_argument("\"" + o.name() + "\" already has a BaseBehaviour");
  auto record = std::make_shared<HotFixedObject>();
  record->hotFixedClassName = runtime::ToUtf8(class_name);
  o.AddComponent<BaseBehaviour>(record);
  return id;
}
// ---- Component, routines ---------------------------------------------------------------------

int64_t Owner(int64_t id, MonoString* kind) { return IdOf(ComponentOfKind(id, kind).gameObject()); }
MonoBoolean GetEnabled(int64_t id, MonoString* kind) { return ComponentOfKind(id, kind).enabled(); }
void SetEnabled(int64_t id, MonoString* kind, MonoBoolean v) { ComponentOfKind(id, kind).SetEnabled(v != 0); }
void DestroyComponent(int64_t id, MonoString* kind) { CurrentEngine().Destroy(&ComponentOfKind(id, kind)); }
int64_t StartRoutine(int64_t id, MonoString* kind, MonoObject* enumerator) {
  engine::Component& host = ComponentOfKind(id, kind);
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no script domain");
  if (enumerator == nullptr) throw ScriptError(ScriptErrorKind::kNullReference, "routine is null");
  return static_cast<int64_t>(
      host.StartCoroutine(std::make_unique<ScriptRoutine>(domain->Adapt<ScriptEnumerator>(enumerator))));
}
// host 0: a routine of MethodManager.DoCoroutine, on the root component.
void StopRoutine(int64_t host, MonoString* kind, int64_t routine) {
  if (host == 0) {
    if (ClientApp* app = ClientApp::Singleton()) app->StopCoroutine(static_cast<engine::RoutineId>(routine));
    return;
  }
  ComponentOfKind(host, kind).StopCoroutine(static_cast<engine::RoutineId>(routine));
}

// ---- Text, graphics, layout ------------------------------------------------------------------

engine::Text& TextOf(int64_t id) { return ComponentOf<engine::Text>(id, "Text"); }
MonoString* GetText(int64_t id) { return runtime::NewString(TextOf(id).text()); }
void SetText(int64_t id, MonoString* v) { TextOf(id).SetText(v ? runtime::ToUtf8(v) : ""); }
int32_t GetFontSize(int64_t id) { return TextOf(id).fontSize(); }
void SetFontSize(int64_t id, int32_t v) { TextOf(id).SetFontSize(v); }
int32_t GetAlignment(int64_t id) { return static_cast<int32_t>(TextOf(id).alignment()); }
void SetAlignment(int64_t id, int32_t v) {
  if (v < 0 || v > 8) throw std::invalid_argument("no text alignment " + std::to_string(v));
  TextOf(id).SetAlignment(static_cast<engine::TextAnchor>(v));
}

engine::Graphic& GraphicOf(int64_t id) { return ComponentOf<engine::Graphic>(id, "UIGraphic"); }
MonoBoolean GetRaycastTarget(int64_t id) { return GraphicOf(id).raycastTarget(); }
void SetRaycastTarget(int64_t id, MonoBoolean v) { GraphicOf(id).SetRaycastTarget(v != 0); }
BaseImage& ImageOf(int64_t id) {
  auto* image = dynamic_cast<BaseImage*>(&GraphicOf(id));
  if (image == nullptr) throw std::invalid_argument("the graphic of \"" + ObjectOf(id).name() + "\" has no sprite");
  return *image;
}
MonoBoolean GetWhiteSprite(int64_t id) { return ImageOf(id).sprite() != nullptr; }
void SetWhiteSprite(int64_t id, MonoBoolean v) {
  ImageOf(id).SetSprite(v ? engine::Sprite::Create(engine::Texture2D::whiteTexture()) : nullptr);
}
int64_t GetSprite(int64_t id) { return NewSpriteHandle(ImageOf(id).sprite()); }
void SetSprite(int64_t id, int64_t sprite) { ImageOf(id).SetSprite(SpriteOfHandle(sprite)); }
BaseImage& PlainImageOf(int64_t id) { return ComponentOf<BaseImage>(id, "BaseImage"); }
int32_t GetImageType(int64_t id) { return static_cast<int32_t>(PlainImageOf(id).type()); }
void SetImageType(int64_t id, int32_t v) {
  if (v < 0 || v > 1) throw std::invalid_argument("no image type " + std::to_string(v));
  PlainImageOf(id).SetType(static_cast<BaseImage::Type>(v));
}
void SetNativeSize(int64_t id) { PlainImageOf(id).SetNativeSize(); }

engine::RectTransform& RectOf(int64_t id) { return ComponentOf<engine::RectTransform>(id, "RectTransform"); }
void MeshesDirty(engine::RectTransform& rt) {
  for (auto* g : rt.gameObject()->GetComponents<engine::Graphic>()) g->SetVerticesDirty();
}
float GetRectExtra(int64_t id, int32_t slot, int32_t axis) {
  engine::RectTransform& rt = RectOf(id);
  engine::Vector2 v;
  switch (slot) {
    case 5: v = rt.position(); break;
    case 6: v = rt.size(); break;
    case 7: v = rt.localScale(); break;
    case 8: return rt.rotation();
    default: throw std::invalid_argument("no RectTransform value " + std::to_string(slot));
  }
  return axis == 0 ? v.x : v.y;
}
void SetRectExtra(int64_t id, int32_t slot, float x, float y) {
  engine::RectTransform& rt = RectOf(id);
  switch (slot) {
    case 5: rt.SetPosition({x, y}); break;
    case 6: rt.SetSize({x, y}); MeshesDirty(rt); break;
    case 7: rt.SetLocalScale({x, y}); break;
    case 8: rt.SetRotation(x); break;
    default: throw std::invalid_argument("no RectTransform value " + std::to_string(slot));
  }
}
MonoBoolean RectContains(int64_t id, float x, float y) {
  return engine::RectTransformUtility::RectangleContainsScreenPoint(RectOf(id), {x, y});
}

// ---- Time, Screen, Input ---------------------------------------------------------------------

float GetTime(int32_t which) {
  engine::Time& t = CurrentEngine().time();
  switch (which) {
    case 0: return t.deltaTime();
    case 1: return t.unscaledDeltaTime();
    case 2: return static_cast<float>(t.time());
    case 3: return static_cast<float>(t.unscaledTime());
    case 4: return static_cast<float>(t.realtimeSinceStartup());
    case 5: return t.timeScale();
    default: throw std::invalid_argument("no time value " + std::to_string(which));
  }
}
void SetTimeScale(float v) { CurrentEngine().time().SetTimeScale(v); }
int32_t GetFrameCount() { return static_cast<int32_t>(CurrentEngine().time().frameCount()); }

int32_t GetScreenSize(int32_t axis) {
  engine::Screen& s = CurrentEngine().screen();
  return axis == 0 ? s.width() : s.height();
}

// One watch per engine and domain: at the end of each frame, a changed size raises the
// managed Screen.resized of the domain that asked (while it lives).
void WatchResize() {
  engine::Engine& e = CurrentEngine();
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no script domain");
  struct Watch {
    uint64_t engine_serial;
    std::weak_ptr<runtime::ScriptDomain> domain;
  };
  static std::vector<Watch> watches;
  std::erase_if(watches, [](const Watch& w) { return w.domain.expired(); });
  for (const Watch& w : watches) {
    if (w.engine_serial == e.serial() && w.domain.lock().get() == domain) return;
  }
  watches.push_back({e.serial(), domain->weak_from_this()});
  runtime::ScriptType screen = domain->FindType("Screen");
  runtime::ScriptMethod raise = screen ? screen.FindMethod("RaiseResized", 2) : runtime::ScriptMethod();
  if (!raise) throw ScriptError(ScriptErrorKind::kMissingMember, "Screen.RaiseResized");
  struct Seen {
    int w, h;
  };
  auto seen = std::make_shared<Seen>(Seen{e.screen().width(), e.screen().height()});
  std::weak_ptr<runtime::ScriptDomain> weak = domain->weak_from_this();
  auto hook = std::make_shared<engine::FrameHookId>(0);
  *hook = e.AddFrameHook(engine::FrameStage::EndOfFrame, [&e, seen, weak, raise, hook] {
    auto d = weak.lock();
    if (!d) {
      e.RemoveFrameHook(*hook);
      return;
    }
    int32_t w = e.screen().width(), h = e.screen().height();
    if (w == seen->w && h == seen->h) return;
    seen->w = w;
    seen->h = h;
    void* args[] = {&w, &h};
    d->Invoke(raise, nullptr, args);
  });
}

void GetMousePosition(engine::Vector2* out) { *out = CurrentEngine().input().mousePosition(); }
MonoBoolean GetButton(int32_t button, int32_t which) {
  engine::Input& in = CurrentEngine().input();
  return which == 0 ? in.GetMouseButton(button) : which == 1 ? in.GetMouseButtonDown(button) : in.GetMouseButtonUp(button);
}
int32_t GetTouchCount() { return CurrentEngine().input().touchCount(); }
void GetTouchAt(int32_t index, int32_t* finger, engine::Vector2* position, engine::Vector2* delta, int32_t* phase) {
  engine::Input& in = CurrentEngine().input();
  if (index < 0 || index >= in.touchCount()) {
    throw ScriptError(ScriptErrorKind::kArgument, "no touch " + std::to_string(index) + " (touchCount " +
                                                      std::to_string(in.touchCount()) + ")");
  }
  const engine::Touch& t = in.GetTouch(index);
  *finger = t.fingerId;
  *position = t.position;
  *delta = t.deltaPosition;
  *phase = static_cast<int32_t>(t.phase);
}

// ---- Tween -----------------------------------------------------------------------------------

UIActionCallback CallbackOf(MonoObject* action) {
  if (action == nullptr) return nullptr;
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no script domain");
  return domain->Convert<UIActionCallback>(action);
}

int64_t Delayed(float seconds, MonoObject* action) {
  CurrentEngine();
  return static_cast<int64_t>(engine::Tween::DelayedCall(seconds, CallbackOf(action)));
}

engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  return engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// what: 0 anchoredPosition, 1 localScale (of the RectTransform), 2 colour, 3 alpha (of the graphic).
int64_t To(int64_t id, int32_t what, float a, float b, float c, float d, float seconds, int32_t ease, MonoObject* done) {
  if (ease < 0 || ease > static_cast<int32_t>(engine::Ease::OutBounce)) {
    throw std::invalid_argument("no ease " + std::to_string(ease));
  }
  engine::Engine& e = CurrentEngine();
  const uint64_t object = static_cast<uint64_t>(id);
  std::function<bool(float)> apply;
  if (what == 0 || what == 1) {
    engine::RectTransform& rt = RectOf(id);
    const engine::Vector2 from = what == 0 ? rt.anchoredPosition() : rt.localScale();
    const engine::Vector2 to(a, b);
    apply = [&e, object, what, from, to](float t) {
      engine::SceneObject* o = e.FindObjectById(object);
      auto* r = o ? o->GetComponent<engine::RectTransform>() : nullptr;
      if (r == nullptr) return false;
      const engine::Vector2 v = from + (to - from) * t;
      if (what == 0) r->SetAnchoredPosition(v); else r->SetLocalScale(v);
      return true;
    };
  } else if (what == 2 || what == 3) {
    const engine::Color from = GraphicOf(id).color();
    const engine::Color to = what == 2 ? engine::Color(a, b, c, d) : engine::Color(from.r, from.g, from.b, a);
    apply = [&e, object, from, to](float t) {
      engine::SceneObject* o = e.FindObjectById(object);
      auto* g = o ? o->GetComponent<engine::Graphic>() : nullptr;
      if (g == nullptr) return false;
      g->SetColor(Lerp(from, to, t));
      return true;
    };
  } else {
    throw std::invalid_argument("no tween kind " + std::to_string(what));
  }
  return static_cast<int64_t>(
      engine::Tween::To(seconds, static_cast<engine::Ease>(ease), std::move(apply), CallbackOf(done)));
}
float Evaluate(int32_t ease, float t) {
  if (ease < 0 || ease > static_cast<int32_t>(engine::Ease::OutBounce)) throw std::invalid_argument("no ease " + std::to_string(ease));
  return engine::Evaluate(static_cast<engine::Ease>(ease), t);
}
void CancelAll() { engine::Tween::CancelAll(); }
MonoBoolean CancelId(int64_t id) { return engine::Tween::Cancel(static_cast<engine::TweenId>(id)); }
MonoBoolean ActiveId(int64_t id) { return engine::Tween::IsActive(static_cast<engine::TweenId>(id)); }

}  // namespace

void BindScene() {
  runtime::RegisterInternalCalls({
      BindMain<&Create>("SceneObject::Create"),
      BindMain<&GetName>("SceneObject::GetName"),
      BindMain<&SetName>("SceneObject::SetName"),
      BindMain<&GetActive>("SceneObject::GetActive"),
      BindMain<static_cast<void (*)(int64_t, MonoBoolean)>(&SetActive)>("SceneObject::SetActive(long,bool)"),
      BindMain<&GetLayer>("SceneObject::GetLayer"),
      BindMain<&SetLayer>("SceneObject::SetLayer"),
      BindMain<&IsDestroyed>("SceneObject::IsDestroyed"),
      BindMain<&GetParent>("SceneObject::GetParent"),
      BindMain<static_cast<void (*)(int64_t, int64_t)>(&SetParent)>("SceneObject::SetParent(long,long)"),
      BindMain<&GetChildCount>("SceneObject::GetChildCount"),
      BindMain<static_cast<int64_t (*)(int64_t, int32_t)>(&GetChild)>("SceneObject::GetChild(long,int)"),
      BindMain<&FindChild>("SceneObject::FindChild"),
      BindMain<&FindGlobal>("SceneObject::FindGlobal"),
      BindMain<&DestroyObject>("SceneObject::DestroyObject"),
      BindMain<&KeepOnLoad>("SceneObject::KeepOnLoad"),
      BindMain<&AddByKind>("SceneObject::AddByKind"),
      BindMain<&HasKind>("SceneObject::HasKind"),
      BindMain<&AddBehaviourNamed>("SceneObject::AddBehaviour(long,string)"),
      BindMain<&Owner>("Component::Owner"),
      BindMain<&GetEnabled>("Component::GetEnabled"),
      BindMain<&SetEnabled>("Component::SetEnabled"),
      BindMain<&DestroyComponent>("Component::DestroyComponent"),
      BindMain<&StartRoutine>("Component::Start"),
      BindMain<&StopRoutine>("Coroutine::Stop(long,string,long)"),
      BindMain<&GetText>("Text::GetText"),
      BindMain<&SetText>("Text::SetText"),
      BindMain<&GetFontSize>("Text::GetFontSize"),
      BindMain<&SetFontSize>("Text::SetFontSize"),
      BindMain<&GetAlignment>("Text::GetAlignment"),
      BindMain<&SetAlignment>("Text::SetAlignment"),
      BindMain<&GetRaycastTarget>("UIGraphic::GetRaycastTarget"),
      BindMain<&SetRaycastTarget>("UIGraphic::SetRaycastTarget"),
      BindMain<&GetWhiteSprite>("UIGraphic::GetWhiteSprite"),
      BindMain<&SetWhiteSprite>("UIGraphic::SetWhiteSprite"),
      BindMain<&GetSprite>("UIGraphic::GetSprite"),
      BindMain<&SetSprite>("UIGraphic::SetSprite"),
      BindMain<&GetImageType>("BaseImage::GetImageType"),
      BindMain<&SetImageType>("BaseImage::SetImageType"),
      BindMain<&SetNativeSize>("BaseImage::SetNativeSize(long)"),
      BindMain<&GetRectExtra>("RectTransform::GetT"),
      BindMain<&SetRectExtra>("RectTransform::SetT"),
      BindMain<&RectContains>("RectTransform::Contains(long,single,single)"),
      BindMain<&GetTime>("Time::GetFloat"),
      BindMain<&SetTimeScale>("Time::SetTimeScale"),
      BindMain<&GetFrameCount>("Time::GetFrameCount"),
      BindMain<&GetScreenSize>("Screen::GetSize"),
      BindMain<&WatchResize>("Screen::Watch"),
      BindMain<&GetMousePosition>("Input::GetMousePosition"),
      BindMain<&GetButton>("Input::GetButton"),
      BindMain<&GetTouchCount>("Input::GetTouchCount"),
      BindMain<&GetTouchAt>("Input::GetTouchAt"),
      BindMain<&Delayed>("Tween::Delayed"),
      BindMain<&To>("Tween::To"),
      BindMain<&Evaluate>("Tween::Evaluate"),
      BindMain<&CancelAll>("Tween::CancelAll"),
      BindMain<&CancelId>("Tween::CancelId"),
      BindMain<&ActiveId>("Tween::ActiveId"),
  });
}

}  // namespace hotshell
