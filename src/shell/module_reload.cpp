#include "shell/module_reload.h"

#include "platform/tween/tween.h"
#include "shell/client_app.h"
#include "shell/method_manager.h"
#include "shell/module_trial.h"

namespace hotshell {

GamePrepare* PrepareModuleReload(engine::Engine& engine, UpdateObserver* observer) {
  if (ClientApp* app = ClientApp::Singleton()) engine.Destroy(app->gameObject());
  if (ModuleTrial* trial = ModuleTrial::Current()) trial->Abandon();
  engine::Tween::CancelAll();
  if (MethodManager* methods = MethodManager::Singleton()) methods->Clear();
  for (GamePrepare* old : engine.FindObjectsOfType<GamePrepare>()) engine.Destroy(old->gameObject());
  GamePrepare* prepare = engine.CreateObject("GamePrepare")->AddComponent<GamePrepare>();
  prepare->SetObserver(observer);
  return prepare;
}

}  // namespace hotshell
