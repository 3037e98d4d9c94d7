// How engine values cross into script callbacks: vectors and colours pass by value (their
// native layout is the script struct's), UI raycast hits likewise, and UI event data arrives
// in script code as a new UIEventData object filled from the event.
//
// These extend runtime::Marshal (platform/runtime/marshal.h) for the hot-fix bridge's
// convertors and delegate kinds. Main thread, inside the callback's domain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <mono/metadata/object.h>

#include "platform/engine/event_data.h"
#include "platform/engine/ui/color.h"
#include "platform/engine/ui/vector3.h"
#include "platform/engine/vector2.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell::runtime {
class ScriptDomain;
}

namespace hotshell {

// One UI raycast result, laid out as the script struct UIRaycastHit.
struct UIRaycastHit {
  engine::Vector2 screenPosition;
  float distance = 0;
  std::int32_t depth = 0;
  std::int32_t sortingOrder = 0;
};

// A value passed by address to the invoke; results arrive boxed and are read by exact type.
template <class T>
struct MarshalStruct {
  using Slot = T;
  static Slot ToSlot(const T& v) { return v; }
  static void* ArgPtr(Slot& s) { return &s; }
};

// A new script UIEventData for data: kind, position and button (pointer events only).
MonoObject* NewScriptEventData(const engine::BaseEventData& data);

}  // namespace hotshell

namespace hotshell::runtime {

template <>
struct Marshal<engine::Vector2> : hotshell::MarshalStruct<engine::Vector2> {
  static std::string ManagedName() { return "Vector2"; }
};
template <>
struct Marshal<engine::Vector3> : hotshell::MarshalStruct<engine::Vector3> {
  static std::string ManagedName() { return "Vector3"; }
};
template <>
struct Marshal<engine::Color> : hotshell::MarshalStruct<engine::Color> {
  static std::string ManagedName() { return "Color"; }
};
template <>
struct Marshal<hotshell::UIRaycastHit> : hotshell::MarshalStruct<hotshell::UIRaycastHit> {
  static std::string ManagedName() { return "UIRaycastHit"; }
};

template <>
struct Marshal<engine::BaseEventData> {
  static std::string ManagedName() { return "UIEventData"; }
  using Slot = MonoObject*;
  static Slot ToSlot(const engine::BaseEventData& data) { return hotshell::NewScriptEventData(data); }
  static void* ArgPtr(Slot& s) { return s; }
  using Native = MonoObject*;
  static Native ToNative(Slot s) { return s; }
};

}  // namespace hotshell::runtime

namespace hotshell::runtime {

// A shell-side object passes the script object that it wraps.
template <>
struct Marshal<ShellSideObject> {
  static std::string ManagedName() { return "System.Object"; }
  using Slot = MonoObject*;
  static Slot ToSlot(const ShellSideObject& s) { return s.Instance(); }
  static void* ArgPtr(Slot& s) { return s; }
  using Native = MonoObject*;
  static Native ToNative(Slot s) { return s; }
};

}  // namespace hotshell::runtime

namespace hotshell::http {
class HttpRequest;
}

namespace hotshell {

struct HotFixedObject;

// Lookups for code that makes script objects itself (the bindings cache what they return). Each
// throws runtime::ScriptError: kMissingMember for a class or field the domain lacks, kGeneric for
// a class the runtime cannot set up or an object it cannot make.
// The domain's script class `name`.
MonoClass* RequireClass(runtime::ScriptDomain& domain, std::string_view name);
// The field `name` of klass or of one of its base classes.
MonoClassField* RequireField(MonoClass* klass, const char* name);
// The runtime table of klass in domain, with which objects are made without a lookup.
MonoVTable* RequireTable(runtime::ScriptDomain& domain, MonoClass* klass);
// obj, or the "out of script memory" error when the runtime could not make it (null).
MonoObject* CheckedNew(MonoObject* obj);

// A new script handle object (a class deriving from ShellHandle) of the named class whose native
// handle is `identity`. Throws runtime::ScriptError when the domain has no such class.
MonoObject* NewShellHandle(runtime::ScriptDomain& domain, std::string_view class_name, std::int64_t identity);

// A new script HTTPRequest whose handle is the address of request.
MonoObject* NewScriptHttpRequest(runtime::ScriptDomain& domain, const http::HttpRequest& request);

// A new script HotFixedObject with the record's class name, entries and values: each entry's
// scene object as a SceneObject handle (its id), its component as a Component handle (its
// address), null where the record has none; absent lists stay null.
MonoObject* NewScriptHotFixedObject(runtime::ScriptDomain& domain, const HotFixedObject& record);

}  // namespace hotshell
