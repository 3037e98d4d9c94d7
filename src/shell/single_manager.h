// SingleManager: the manager registry. One instance per process owns one MethodManager,
// DownLoadManager, GameConfig, RAssetMap, TimerManager and SocketClient; every manager's static
// Singleton() reads its instance from here.
//
// Singleton() creates the registry on first read (under SyncRoot; the fast path reads without the
// lock). Init() creates the managers in a fixed order and, run again, keeps them and only clears
// the download table and the timers. Managers are never replaced or released once created.
// Thread: Singleton() from any thread; Init on the main thread; getters read what Init stored.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace hotshell {

class MethodManager;
class DownLoadManager;
class GameConfig;
class RAssetMap;
class TimerManager;
class SocketClient;

class SingleManager {
 public:
  static SingleManager* Singleton();

  // 1 MethodManager (create if absent), 2 DownLoadManager (Clear if present, else create),
  // 3 GameConfig, 4 RAssetMap, 5 TimerManager (TimerManager::Clear if present, else create),
  // 6 SocketClient.
  void Init();

  MethodManager* GetMethodManager() const { return mMethodManager.get(); }
  DownLoadManager* GetDownLoadManager() const { return mDownLoadManager.get(); }
  GameConfig* GetGameConfig() const { return mGameConfig.get(); }
  TimerManager* GetTimeManager() const { return mTimerManager.get(); }
  SocketClient* GetSocketClient() const { return mSocketClient.get(); }
  // Creates the map when absent (also before Init).
  RAssetMap* GetRAssetMap();

  ~SingleManager();

 private:
  SingleManager();
  SingleManager(const SingleManager&) = delete;
  SingleManager& operator=(const SingleManager&) = delete;

  static std::mutex SyncRoot;
  static std::atomic<SingleManager*> s_Instance;

  std::mutex mAssetMapLock;  // GetRAssetMap may create the map from any thread
  std::unique_ptr<MethodManager> mMethodManager;
  std::unique_ptr<DownLoadManager> mDownLoadManager;
  std::unique_ptr<GameConfig> mGameConfig;
  std::unique_ptr<RAssetMap> mRassetMap;
  std::unique_ptr<TimerManager> mTimerManager;
  std::unique_ptr<SocketClient> mSocketClient;
};

}  // namespace hotshell
