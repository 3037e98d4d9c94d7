/*
 * Builds a fresh script domain on each call over one shared runtime: the API assembly is loaded
 * first, then the fixture module, then bindings, adapters and the main-thread context, and the
 * class factory is pointed at the new domain.
 */
#include "engine_api_test_support.h"

#include "hotfix/bindings/call_bindings.h"
#include "hotfix/convertors.h"
#include "hotfix/cross_binding_adapters.h"
#include "hotfix/hot_fix_abs_class_adapter.h"
#include "hotfix/main_thread_context.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell::testing {

std::shared_ptr<runtime::ScriptDomain> NewEngineApiDomain() {
  // A runtime that is already running keeps its mode.
  if (runtime::ScriptRuntime::Get() == nullptr) runtime::ScriptRuntime::Init();
  auto domain = runtime::ScriptDomain::Create("engine-api-test");
  domain->LoadAssemblyFile(HOTSHELL_TEST_SHELL_API, runtime::AssemblyRole::kApi);
  domain->LoadAssemblyFile(std::string(HOTSHELL_TEST_MODULES) + "/engine_api.dll", runtime::AssemblyRole::kScript);
  RegisterGeneratedCallBindings();
  RegisterDelegateTable(*domain);
  RegisterCrossBindingAdapters(*domain);
  InstallMainThreadContext(*domain);
  SetHotFixAbsClassFactory(MakeHotFixAbsClassFactory(domain));
  return domain;
}

}  // namespace hotshell::testing
