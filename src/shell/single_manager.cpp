#include "shell/single_manager.h"

#include "assets/r_asset_map.h"
#include "hotfix/method_manager.h"
#include "hotfix/script_faults.h"
#include "net/socket_client.h"
#include "platform/engine/engine.h"
#include "shell/down_load_manager.h"
#include "shell/game_config.h"
#include "timers/timer_manager.h"

namespace hotshell {

std::mutex SingleManager::SyncRoot;
std::atomic<SingleManager*> SingleManager::s_Instance{nullptr};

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

void SingleManager::Init() {
  // Every failure a boundary catches takes the one route to the log files.
  engine::Engine::SetFailureReporter(&ScriptFaults::Report);
  if (!mMethodManager) mMethodManager = std::make_unique<MethodManager>();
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
  if (!mSocketClient) mSocketClient = std::make_unique<SocketClient>();
}

RAssetMap* SingleManager::GetRAssetMap() {
  std::lock_guard lock(mAssetMapLock);
  if (!mRassetMap) mRassetMap = std::make_unique<RAssetMap>();
  return mRassetMap.get();
}

// The managers' Singleton properties read the registry.
MethodManager* MethodManager::Singleton() { return SingleManager::Singleton()->GetMethodManager(); }
DownLoadManager* DownLoadManager::Singleton() { return SingleManager::Singleton()->GetDownLoadManager(); }
GameConfig* GameConfig::Singleton() { return SingleManager::Singleton()->GetGameConfig(); }
TimerManager* TimerManager::Singleton() { return SingleManager::Singleton()->GetTimeManager(); }
RAssetMap* RAssetMap::Singleton() { return SingleManager::Singleton()->GetRAssetMap(); }
SocketClient* SocketClient::Singleton() { return SingleManager::Singleton()->GetSocketClient(); }

}  // namespace hotshell
