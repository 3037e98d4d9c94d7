#include "hotfix/bindings/native_interface_bindings.h"

#include <mono/metadata/object.h>

#include <string>
#include <vector>

#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "shell/native_interface.h"

namespace hotshell {
namespace {

// One script argument as the host message's value: its own text form in the runtime (what
// ToString gives: 0.1f is "0.1", true is "True"), so the host reads what script code would
// print. A null argument stays null, which the message builder refuses.
ClientFuncArg ToArg(MonoObject* obj) {
  if (obj == nullptr) return nullptr;
  if (mono_object_get_class(obj) == mono_get_string_class()) return runtime::ToUtf8(reinterpret_cast<MonoString*>(obj));
  return runtime::TextOf(obj);
}

MonoString* CallClientFunc(MonoString* funNmae, MonoString* methodName, MonoArray* args) {
  ClientFuncArgs list;
  if (args != nullptr) {
    list.emplace();
    const size_t n = mono_array_length(args);
    for (size_t i = 0; i < n; ++i) list->push_back(ToArg(mono_array_get(args, MonoObject*, i)));
  }
  return runtime::NewString(
      NativeInterface::CallClientFunc(runtime::ToUtf8(funNmae), runtime::ToUtf8(methodName), list));
}

}  // namespace

void BindNativeInterface() {
  runtime::RegisterInternalCalls({runtime::Bind<&CallClientFunc>("NativeInterface::CallClientFunc")});
}

}  // namespace hotshell
