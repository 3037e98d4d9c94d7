// Helpers shared by the cross-binding adaptors (private to src/hotfix).
//
// Method lookups are by name and parameter count on the class of the wrapped script object,
// inherited script methods included. Only methods written by the module count: a member that the
// class inherits from a shell or runtime class (an empty HotFixAbsClass.Awake, System.Object's
// Equals) is no script method and counts as absent. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <mono/metadata/object.h>

#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_object.h"
#include "platform/runtime/script_type.h"

namespace hotshell::adaptor_internal {

// The script method `name` with `param_count` parameters of instance's class, or a null method.
runtime::ScriptMethod FindScriptMethod(runtime::ScriptDomain& domain, MonoObject* instance,
                                       std::string_view name, int param_count);

// Looks the method up once: when `got` is clear, stores the lookup result in `method` (found or
// not; `fallback` is tried when `name` finds nothing) and sets `got`.
void LookUpOnce(runtime::ScriptDomain& domain, MonoObject* instance, runtime::ScriptMethod& method,
                bool& got, std::string_view name, int param_count, std::string_view fallback = {});

// Reads a boxed result of exactly type T (bool or int32); any other type, null included, is
// runtime::ScriptError(kInvalidCast).
template <class T>
T Unbox(MonoObject* result) {
  return runtime::Marshal<T>::FromObject(result);
}

// One forwarded call with a looked-up flag: looks `name` up once (with as many parameters as
// args), returns `absent` when there is no script method, else invokes it on instance with the
// arguments and unboxes a result of exactly type R.
template <class R, class... Args>
R ForwardLookedUp(runtime::ScriptDomain& domain, const runtime::ScriptObject& instance,
                  runtime::ScriptMethod& method, bool& got, std::string_view name, R absent, Args*... args);

// The text form of a shell-side object: the script class's full name when the class's ToString
// is not script code (it is System.Object's or a shell class's), else the script ToString result.
std::string AdaptorText(runtime::ScriptDomain& domain, MonoObject* instance);

// The wrapped object of a holder, or ScriptError(kNullReference) when the holder is empty or its
// domain is gone.
MonoObject* Target(const runtime::ScriptObject& instance);

template <class R, class... Args>
R ForwardLookedUp(runtime::ScriptDomain& domain, const runtime::ScriptObject& instance,
                  runtime::ScriptMethod& method, bool& got, std::string_view name, R absent, Args*... args) {
  MonoObject* self = Target(instance);
  LookUpOnce(domain, self, method, got, name, static_cast<int>(sizeof...(Args)));
  if (!method) return absent;
  void* argv[sizeof...(Args) + 1] = {static_cast<void*>(args)...};
  return Unbox<R>(domain.Invoke(method, self, argv));
}

}  // namespace hotshell::adaptor_internal
