// Call bindings of MethodManager (managed/ShellApi/MethodManager.cs).
#include "hotfix/bindings/call_bindings.h"
#include "hotfix/coroutine_adapter.h"
#include "shell/method_manager.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

MethodManager& Require() {
  MethodManager* m = MethodManager::Singleton();
  if (m == nullptr) throw runtime::ScriptError(runtime::ScriptErrorKind::kInvalidOperation, "no MethodManager");
  return *m;
}

MonoBoolean HasInstance() { return MethodManager::Singleton() != nullptr; }
MonoString* GetMethodName(MonoObject*) { return runtime::NewString(Require().GetMethodName()); }
MonoBoolean HasNetWorkManager(MonoObject*) { return Require().GetNetWrokManager() != nullptr; }

int64_t StartCoroutine(MonoObject*, MonoObject* enumerator) {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw runtime::ScriptError(runtime::ScriptErrorKind::kInvalidOperation, "no script domain");
  if (enumerator == nullptr) throw runtime::ScriptError(runtime::ScriptErrorKind::kNullReference, "coroutine is null");
  return static_cast<int64_t>(Require().DoCoroutine(domain->Adapt<ScriptEnumerator>(enumerator)));
}

void Clear(MonoObject*) { Require().Clear(); }
void OnExitMethod(MonoObject*) { Require().OnExitMethod(); }

}  // namespace

void BindMethodManager() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&HasInstance>("MethodManager::HasInstance"),
      runtime::Bind<&GetMethodName>("MethodManager::GetMethodName"),
      runtime::Bind<&HasNetWorkManager>("MethodManager::HasNetWorkManager"),
      runtime::Bind<&StartCoroutine>("MethodManager::StartCoroutine"),
      runtime::Bind<&Clear>("MethodManager::Clear"),
      runtime::Bind<&OnExitMethod>("MethodManager::OnExitMethod"),
  });
}

}  // namespace hotshell
