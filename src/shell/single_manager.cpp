#include "shell/single_manager.h"

#include "assets/r_asset_map.h"
#include "hotfix/script_faults.h"
#include "logging/log_utils.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/method_manager.h"
#include "net/socket_client.h"
#include "platform/engine/engine.h"
#include "shell/down_load_manager.h"
#include "shell/game_config.h"
#include "timers/timer_manager.h"

namespace hotshell {

std::mutex SingleManager::SyncRoot;
std::atomic<SingleManager*> SingleManager::s_Instance{nullptr};
SingleManager::CallBindings SingleManager::s_CallBindings = nullptr;

SingleManager::SingleManager() = default;
SingleManager::~SingleManager() = default;

SingleManager* SingleManager::Singleton() {
  if (SingleManager* instance = s_Instance.load(std::memory_order_acquire)) return instance;
  std::lock_guard lock(SyncRoot);
  if (SingleManager* instance = s_Instance.load(std::memory_order_relaxed)) return instance;
  // Lives for the process: managers are reached from threads until the very end.
  auto* instance = new SingleManager();
  s_Instance.store(instance, std::memory_order_release);
  return instance;
}

void SingleManager::SetCallBindings(CallBindings bindings) {
  s_CallBindings = bindings;
  if (MethodManager* methods = Singleton()->GetMethodManager()) methods->SetCallBindings(bindings);
}

void SingleManager::Init() {
  // Every failure a boundary catches takes the one route to the log files.
  engine::Engine::SetFailureReporter(&ScriptFaults::Report);
  if (!mMethodManager) mMethodManager = std::make_unique<MethodManager>();
  mMethodManager->SetCallBindings(s_CallBindings);
  if (mDownLoadManager) {
    mDownLoadManager->Clear();
  } else {
    mDownLoadManager = std::make_unique<DownLoadManager>();
  }
  if (!mGameConfig) mGameConfig = std::make_unique<GameConfig>();
  GetRAssetMap();
  if (mTimerManager) {
    TimerManager::Clear();
  } else {
    mTimerManager = std::make_unique<TimerManager>();
  }
  TimerManager::SetSingleton(mTimerManager.get());
  if (!mSocketClient) {
    mSocketClient = std::make_unique<SocketClient>();
    // A lasting connection failure goes to the host-callback listeners.
    mSocketClient->SetNetErrorReport([](const std::string& report) {
      ClientMessageDisPatcher* dispatcher = ClientMessageDisPatcher::Singleton();
      if (dispatcher == nullptr) {
        LogUtils::LogError("NetError report has no ClientMessageDisPatcher: " + report);
        return;
      }
      dispatcher->ClientCallBack(report);
    });
    SocketClient::SetSingleton(mSocketClient.get());
  }
}

RAssetMap* SingleManager::GetRAssetMap() { return RAssetMap::Singleton(); }

// The shell's own managers' Singleton properties read the registry; the managers of lower
// libraries (timers, net, assets) keep their instance slots themselves and Init sets them.
MethodManager* MethodManager::Singleton() { return SingleManager::Singleton()->GetMethodManager(); }
DownLoadManager* DownLoadManager::Singleton() { return SingleManager::Singleton()->GetDownLoadManager(); }
GameConfig* GameConfig::Singleton() { return SingleManager::Singleton()->GetGameConfig(); }

}  // namespace hotshell
