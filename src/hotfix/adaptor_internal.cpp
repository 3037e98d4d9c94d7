#include "hotfix/adaptor_internal.h"

#include "platform/runtime/script_error.h"

namespace hotshell::adaptor_internal {

runtime::ScriptMethod FindScriptMethod(runtime::ScriptDomain& domain, MonoObject* instance,
                                       std::string_view name, int param_count) {
  return domain.FindScriptMethod(runtime::TypeOf(instance), name, param_count);
}

void LookUpOnce(runtime::ScriptDomain& domain, MonoObject* instance, runtime::ScriptMethod& method,
                bool& got, std::string_view name, int param_count, std::string_view fallback) {
  if (got) return;
  method = FindScriptMethod(domain, instance, name, param_count);
  if (!method && !fallback.empty()) method = FindScriptMethod(domain, instance, fallback, param_count);
  got = true;
}

std::string AdaptorText(runtime::ScriptDomain& domain, MonoObject* instance) {
  runtime::ScriptMethod to_string = domain.ObjectType().FindMethod("ToString", 0);
  MonoMethod* override_method =
      to_string ? mono_object_get_virtual_method(instance, to_string.Raw()) : nullptr;
  if (override_method != nullptr && !domain.IsScriptMethod(runtime::ScriptMethod(override_method))) {
    return runtime::TypeOf(instance).FullName();
  }
  return domain.ToText(instance);
}

MonoObject* Target(const runtime::ScriptObject& instance) {
  MonoObject* obj = instance.Get();
  if (obj == nullptr) {
    throw runtime::ScriptError(runtime::ScriptErrorKind::kNullReference,
                               "the script object of this adaptor is gone");
  }
  return obj;
}

}  // namespace hotshell::adaptor_internal
