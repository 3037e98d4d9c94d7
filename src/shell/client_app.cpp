#include "shell/client_app.h"

#include "shell/method_manager.h"
#include "logging/log_utils.h"
#include "net/socket_client.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "shell/native_interface.h"
#include "timers/timer_manager.h"
#include "util/string_utils.h"

namespace hotshell {

namespace {

ClientApp* s_Instance = nullptr;

// The failure guard: every error is logged (the one route of caught failures), reported to the
// host, and the component goes on.
template <typename Fn>
void Guard(const char* where, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    engine::Engine::ReportFailure(where, std::current_exception());
    NativeInterface::ReportUnityError(std::current_exception());
  }
}

}  // namespace

[[gnu::hot]] ClientApp* ClientApp::Singleton() { return s_Instance; }

void ClientApp::Awake() {
  gameObject()->SetSurvivesSceneLoad();
  s_Instance = this;
  Guard("ClientApp.Awake", [this] { CreateRootClass(); });
}

void ClientApp::CreateRootClass() {
  MethodManager* method = MethodManager::Singleton();
  if (method == nullptr || !method->AppDomain()) {
    LogUtils::LogError("Client App Init Error! method is null!");
    return;
  }
  const std::string className = StringUtils::LinkText({method->GetMethodName(), ".ClientApp"});
  hotFixClass_ = CreateHotFixAbsClass(className);
  if (!hotFixClass_) return;
  record_ = std::make_shared<HotFixedObject>();
  record_->hotFixedClassName = className;
  record_->datas = std::vector<HotFixedObject::HotFixedData>{{std::nullopt, gameObject(), this}};
  hotFixClass_->Instantiate(record_);
  hotFixClass_->Awake();
}

void ClientApp::Start() {
  Guard("ClientApp.Start", [this] {
    if (hotFixClass_) hotFixClass_->Start();
  });
  started_ = true;
}

[[gnu::hot]] void ClientApp::Update() {
  Guard("ClientApp.Update", [this] {
    if (hotFixClass_) hotFixClass_->Update();
    if (TimerManager* timers = TimerManager::Singleton()) timers->Update();
    if (SocketClient* socket = SocketClient::Singleton()) socket->Update();
  });
}

[[gnu::hot]] void ClientApp::LateUpdate() {
  Guard("ClientApp.LateUpdate", [this] {
    if (hotFixClass_) hotFixClass_->LateUpdate();
  });
  // Nothing to forward, now or later: the base hook marks the component as one that does not
  // override LateUpdate, so the engine's pass leaves it out (and skips itself while nothing else
  // needs it).
  if (!hotFixClass_ || hotFixClass_->LateUpdateAbsent()) Component::LateUpdate();
}

void ClientApp::OnDestroy() {
  if (s_Instance == this) s_Instance = nullptr;
  Guard("ClientApp.OnDestroy", [this] {
    if (hotFixClass_) hotFixClass_->OnDestory();
    if (SocketClient* socket = SocketClient::Singleton()) socket->Destroy();
  });
}

}  // namespace hotshell
