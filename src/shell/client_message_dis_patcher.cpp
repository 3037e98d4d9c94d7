#include "shell/client_message_dis_patcher.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "hotfix/script_faults.h"
#include "logging/log_utils.h"
#include "platform/engine/engine.h"
#include "shell/native_interface.h"
#include "util/string_utils.h"

namespace hotshell {

namespace {
ClientMessageDisPatcher* s_Instance = nullptr;
}  // namespace

ClientMessageDisPatcher* ClientMessageDisPatcher::Singleton() { return s_Instance; }
void ClientMessageDisPatcher::SetSingleton(ClientMessageDisPatcher* dispatcher) { s_Instance = dispatcher; }

ClientMessageDisPatcher::Listener ClientMessageDisPatcher::AddListener(
    std::function<void(const std::string&)> listener) {
  auto handle = std::make_shared<std::function<void(const std::string&)>>(std::move(listener));
  mClientCallBackAction.push_back(handle);
  return handle;
}

void ClientMessageDisPatcher::RemoveListener(const Listener& listener) {
  std::erase(mClientCallBackAction, listener);
}

void ClientMessageDisPatcher::ClientCallBack(const std::string& param) {
  LogUtils::Log(StringUtils::LinkText({"ClientCallBack:", param}));
  for (size_t i = 0; i < mClientCallBackAction.size(); ++i) {
    Listener listener = mClientCallBackAction[i];  // kept alive while it runs, even if removed
    if (!listener || !*listener) continue;
    try {
      (*listener)(param);
    } catch (...) {
      engine::Engine::ReportFailure("ClientCallBack listener", std::current_exception());
      return;
    }
  }
}

void ClientMessageDisPatcher::Awake() {
  SetSingleton(this);
  gameObject()->SetSurvivesSceneLoad();
  engine::Engine& e = engine();
  e.application().SetTargetFrameRate(60);
  e.screen().SetFullScreen(false);
  e.statusBar().SetDimmed(false);
  e.statusBar().SetState(engine::StatusBarState::Visible);
  LogUtils::Init();
  e.dispatcher().Start();
}

void ClientMessageDisPatcher::OnDestroy() {
  mClientCallBackAction.clear();
  if (s_Instance == this) SetSingleton(nullptr);
  ScriptFaults::Flush();  // repeats still being counted reach the files before the listener stops
  LogUtils::Clear();
}

bool ClientMessageDisPatcher::ReceiveMessage(std::string_view method, const std::string& argument) {
  if (method != "ClientCallBack") return false;
  ClientCallBack(argument);
  return true;
}

void ClientMessageDisPatcher::DispatchApplicationEvent(const char* funName, const char* key, const char* value) {
  try {
    nlohmann::ordered_json message;
    message["funName"] = funName;
    if (key != nullptr) message[key] = value;
    ClientCallBack(message.dump());
  } catch (...) {
    engine::Engine::ReportFailure(funName, std::current_exception());
    NativeInterface::ReportUnityError(std::current_exception());
  }
}

void ClientMessageDisPatcher::OnApplicationPause(bool paused) {
  DispatchApplicationEvent("OnApplicationPause", "bPause", paused ? "True" : "False");
}

void ClientMessageDisPatcher::OnApplicationFocus(bool focused) {
  DispatchApplicationEvent("OnVisibleChange", "isVisible", focused ? "1" : "0");
}

void ClientMessageDisPatcher::OnApplicationQuit() { DispatchApplicationEvent("OnApplicationQuit", nullptr, nullptr); }

}  // namespace hotshell
