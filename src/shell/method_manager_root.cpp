// The MethodManager operations that work on the root scene objects (ClientApp and the dispatcher).
#include <stdexcept>

#include "hotfix/coroutine_adapter.h"
#include "shell/method_manager.h"
#include "hotfix/script_routine.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/tween/tween.h"
#include "shell/client_app.h"
#include "shell/client_message_dis_patcher.h"

namespace hotshell {

engine::RoutineId MethodManager::DoCoroutine(std::shared_ptr<ScriptEnumerator> coroutine) {
  engine::MainThread::Check("MethodManager::DoCoroutine");
  ClientApp* host = ClientApp::Singleton();
  if (host == nullptr) throw std::logic_error("DoCoroutine needs the ClientApp component");
  if (!coroutine) throw std::invalid_argument("DoCoroutine: no enumerator");
  return host->StartCoroutine(std::make_unique<ScriptRoutine>(std::move(coroutine)));
}

void MethodManager::OnExitMethod() {
  engine::MainThread::Check("MethodManager::OnExitMethod");
  Clear();
  engine::Tween::CancelAll();
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return;
  if (ClientMessageDisPatcher* d = ClientMessageDisPatcher::Singleton()) engine->Destroy(d->gameObject());
  if (ClientApp* app = ClientApp::Singleton()) engine->Destroy(app->gameObject());
}

}  // namespace hotshell
