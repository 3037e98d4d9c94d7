#include "hotfix/bindings/native_interface_bindings.h"

#include <mono/metadata/object.h>

#include <string>
#include <vector>

#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "shell/native_interface.h"

namespace hotshell {
namespace {

// One script argument as the host message's value: numbers and booleans keep their kind, any
// other object gives its text form.
ClientFuncArg ToArg(MonoObject* obj) {
  if (obj == nullptr) return nullptr;
  MonoClass* k = mono_object_get_class(obj);
  if (k == mono_get_string_class()) return runtime::ToUtf8(reinterpret_cast<MonoString*>(obj));
  if (k == mono_get_boolean_class()) return *static_cast<MonoBoolean*>(mono_object_unbox(obj)) != 0;
  if (k == mono_get_int32_class()) return static_cast<int64_t>(*static_cast<int32_t*>(mono_object_unbox(obj)));
  if (k == mono_get_int64_class()) return *static_cast<int64_t*>(mono_object_unbox(obj));
  if (k == mono_get_int16_class()) return static_cast<int64_t>(*static_cast<int16_t*>(mono_object_unbox(obj)));
  if (k == mono_get_byte_class()) return static_cast<int64_t>(*static_cast<uint8_t*>(mono_object_unbox(obj)));
  if (k == mono_get_uint32_class()) return static_cast<int64_t>(*static_cast<uint32_t*>(mono_object_unbox(obj)));
  if (k == mono_get_double_class()) return *static_cast<double*>(mono_object_unbox(obj));
  if (k == mono_get_single_class()) return static_cast<double>(*static_cast<float*>(mono_object_unbox(obj)));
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
