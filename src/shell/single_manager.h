// SingleManager: the manager registry. One instance per process owns one MethodManager,
// DownLoadManager, GameConfig, TimerManager and SocketClient. The shell's managers' static
// Singleton() reads its instance from here; TimerManager and SocketClient keep an instance slot
// of their own that Init sets (so their libraries do not link the registry), and RAssetMap creates
// its one instance itself on first request. Init wires the SocketClient's lasting-failure report
// ("NetError") to the host-callback listeners (ClientMessageDisPatcher).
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

  // The script API's call bindings, from the top of the build (the app, a test): Init passes
  // them to the MethodManager (and so does a call after Init). Main thread.
  using CallBindings = void (*)();
  static void SetCallBindings(CallBindings bindings);

  MethodManager* GetMethodManager() const { return mMethodManager.get(); }
  DownLoadManager* GetDownLoadManager() const { return mDownLoadManager.get(); }
  GameConfig* GetGameConfig() const { return mGameConfig.get(); }
  TimerManager* GetTimeManager() const { return mTimerManager.get(); }
  SocketClient* GetSocketClient() const { return mSocketClient.get(); }
  // RAssetMap::Singleton(): creates the map when absent (also before Init).
  RAssetMap* GetRAssetMap();

  ~SingleManager();

 private:
  SingleManager();
  SingleManager(const SingleManager&) = delete;
  SingleManager& operator=(const SingleManager&) = delete;

  static std::mutex SyncRoot;
  static std::atomic<SingleManager*> s_Instance;
  static CallBindings s_CallBindings;

  std::unique_ptr<MethodManager> mMethodManager;
  std::unique_ptr<DownLoadManager> mDownLoadManager;
  std::unique_ptr<GameConfig> mGameConfig;
  std::unique_ptr<TimerManager> mTimerManager;
  std::unique_ptr<SocketClient> mSocketClient;
};

}  // namespace hotshell
