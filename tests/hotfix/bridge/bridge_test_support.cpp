#include "bridge_test_support.h"

#include <stdexcept>

#include "hotfix/bindings/hot_fix_abs_class_bindings.h"
#include "hotfix/convertors.h"
#include "hotfix/cross_binding_adapters.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell::testing {
namespace {

void EnsureRuntime() {
  static bool started = false;
  if (started) return;
  runtime::ScriptRuntime::Init();
  BindHotFixAbsClass();
  started = true;
}

}  // namespace

std::shared_ptr<runtime::ScriptDomain> NewModuleDomain(std::initializer_list<std::string_view> modules,
                                                       Registrations registrations) {
  EnsureRuntime();
  auto domain = runtime::ScriptDomain::Create("bridge-test");
  domain->LoadAssemblyFile(HOTSHELL_TEST_SHELL_API, runtime::AssemblyRole::kApi);
  for (std::string_view m : modules) {
    domain->LoadAssemblyFile(std::string(HOTSHELL_TEST_MODULES) + "/" + std::string(m) + ".dll",
                             runtime::AssemblyRole::kScript);
  }
  if (registrations == Registrations::kAll) {
    RegisterDelegateTable(*domain);
    RegisterCrossBindingAdapters(*domain);
  }
  return domain;
}

MonoObject* CallStatic(runtime::ScriptDomain& domain, std::string_view type, std::string_view method) {
  runtime::ScriptType t = domain.FindType(type);
  if (!t) throw std::runtime_error("no type " + std::string(type));
  runtime::ScriptMethod m = t.FindMethod(method, 0);
  if (!m) throw std::runtime_error("no method " + std::string(method));
  return domain.Invoke(m, nullptr, nullptr);
}

std::string CallStaticString(runtime::ScriptDomain& domain, std::string_view type, std::string_view method) {
  return runtime::ToUtf8(reinterpret_cast<MonoString*>(CallStatic(domain, type, method)));
}

int CallStaticInt(runtime::ScriptDomain& domain, std::string_view type, std::string_view method) {
  return runtime::Marshal<int32_t>::FromObject(CallStatic(domain, type, method));
}

std::string FieldString(MonoObject* obj, std::string_view field) {
  return runtime::GetFieldString(obj, field).value_or("");
}

long FieldInt(MonoObject* obj, std::string_view field) {
  return static_cast<long>(runtime::GetFieldInteger(obj, field).value_or(-1));
}

}  // namespace hotshell::testing
