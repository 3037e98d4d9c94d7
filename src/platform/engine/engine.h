// Engine: the frame loop and the owner of scene objects, scenes, time, input, the main-thread
// dispatcher and the application settings.
//
// One instance per process in the player; tests make their own. The most recently constructed
// live engine is Engine::Current() (readable from any thread). Tick() runs one frame, in order:
//   1 time        Time::BeginFrame
//   2 input       Input::BeginFrame, then FrameStage::Input hooks (the UI event system)
//   3 messages    host messages (SendMessage) and application pause/focus events, in arrival order
//   4 dispatcher  MainThreadDispatcher::Drain
//   5 start       Start of components that have not started (also ones added during Start)
//   6 fixed       FixedUpdate, once per elapsed fixed step of game time (at most 8 per frame)
//   7 update      Update, then FrameStage::Update hooks (tweens)
//   8 routines    routine steps that are due
//   9 late        LateUpdate, then FrameStage::LateUpdate hooks
//  10 gui         OnGUI, then FrameStage::Gui hooks
//  11 draw        FrameStage::Draw hooks (window mode only registers any)
//  12 end         deferred destroys (OnDisable, OnDestroy, removal), then a requested scene load,
//                 then FrameStage::EndOfFrame hooks
// Components added during a stage get their first hooks from the next stage that visits them.
// Failures in hooks and queued actions are reported on the engine console; the frame goes on.
// A stage with nothing to do costs a flag test: no lock, no allocation, no call. The functions
// every frame runs are marked [[gnu::hot]] (here and in the services a frame visits), which
// groups them in one stretch of code: a paced frame starts with cold caches after its sleep, and
// each further page of code it touches costs a miss.
// Thread: main thread, except Current(), SendMessage, PostApplicationPause/Focus, RequestQuit.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <deque>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/input.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/screen.h"
#include "platform/engine/status_bar.h"
#include "platform/engine/time.h"

namespace hotshell::engine {

enum class FrameStage { Input, Update, LateUpdate, Gui, Draw, EndOfFrame };
using FrameHookId = uint64_t;

class Engine {
 public:
  // The clock defaults to a SteadyClock; tests pass a ManualClock they keep.
  explicit Engine(std::shared_ptr<Clock> clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine constructed last; null when none.
  static Engine* Current();
  // Distinct for every engine constructed in the process (services keyed by engine use it).
  uint64_t serial() const { return serial_; }

  // Runs one frame (see the order above).
  void Tick();
  // Ticks while the engine is not asked to quit, at most `frames` frames (0: no limit) and until
  // `seconds` of real time have passed (0: no limit), pacing frames to Application targetFrameRate
  // when the clock is a steady clock. Returns the number of frames run. With any other clock a
  // frame limit is required (std::invalid_argument): nothing else would end the loop. The frame
  // that asks to quit ends the loop at once, and the frame after a scene load starts at once.
  int64_t Run(int64_t frames, double seconds);
  // Any thread: asks Run to stop after the current frame.
  void RequestQuit() { quit_requested_ = true; }
  bool quitRequested() const { return quit_requested_; }
  // Raises OnApplicationQuit on every enabled component of an active object, then destroys every
  // object (OnDisable, OnDestroy). The engine stays usable (empty) afterwards.
  void Shutdown();

  // Objects.
  SceneObject* CreateObject(std::string name);
  // Deferred to the end of the frame; a component's or object's second destroy is a no-op.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Root objects and every object, in creation order (live and not yet removed).
  std::vector<SceneObject*> RootObjects() const;
  std::vector<SceneObject*> AllObjects() const;
  // Live object by id or by name (first in creation order, active in the hierarchy); null if none.
  SceneObject* FindObjectById(uint64_t id) const;
  // The name of an object that is destroyed (pending or removed) and was one of the last 4096
  // removed; nullopt otherwise (live, unknown, or long gone). For error messages.
  std::optional<std::string> NameOfDestroyedObject(uint64_t id) const;
  SceneObject* FindObjectByName(std::string_view name) const;
  SceneObjectRef RefOf(SceneObject* object) const;

  // Live components of type T on objects active in the hierarchy, in object creation order.
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->isDestroyed() || !o->activeInHierarchy()) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }

  // Any thread: delivers `argument` to the method `method` of the components of the live object
  // named `objectName`, in the messages stage of the next frame. An unknown object or a method no
  // component handles is reported on the engine console as a warning.
  void SendMessage(std::string objectName, std::string method, std::string argument);
  // Any thread: raise OnApplicationPause / OnApplicationFocus in the next messages stage.
  void PostApplicationPause(bool paused);
  void PostApplicationFocus(bool focused);

  // What the paced loop of Run does between frames, given the seconds until the next frame is
  // due: by default it sleeps. A wait may do main-thread work meanwhile (hand network answers to
  // their callbacks as they arrive) and must return by then; it should return as soon as
  // NextFrameDue() holds. A failure it throws is reported like a hook's. Null restores the sleep.
  // Main thread.
  using FrameWait = std::function<void(double seconds)>;
  void SetFrameWait(FrameWait wait) { frame_wait_ = std::move(wait); }
  // Work waits that needs no time to pass: a quit request or a scene load asked for between
  // frames. The paced loop then starts its next frame (or ends) without waiting out the frame.
  bool NextFrameDue() const { return quit_requested_ || scenes_.loadPending(); }

  // Frame hooks for engine services (tweens, UI event system, drawing). Main thread.
  FrameHookId AddFrameHook(FrameStage stage, std::function<void()> hook);
  // The same as a plain function and its argument, for the services every frame visits: the
  // call goes straight to `fn`, with no std::function call in between. A null fn never runs.
  using FrameHookFn = void (*)(void* context);
  FrameHookId AddFrameHook(FrameStage stage, FrameHookFn fn, void* context);
  void RemoveFrameHook(FrameHookId id);

  Scenes& scenes() { return scenes_; }
  Time& time() { return time_; }
  const Clock& clock() const { return *clock_; }
  Input& input() { return input_; }
  Application& application() { return application_; }
  Screen& screen() { return screen_; }
  StatusBar& statusBar() { return status_bar_; }
  MainThreadDispatcher& dispatcher() { return dispatcher_; }

  // The one route of a failure that a boundary caught (an engine hook, a queued action, and every
  // shell callback that runs script code): the installed reporter gets it, on the thread that
  // caught it. Without one, the failure's text goes to the engine console at exception level.
  static void ReportFailure(std::string_view where, std::exception_ptr error);
  // Installs the reporter (null: back to the engine console). Any thread; the shell installs its
  // own once at start-up.
  using FailureReporter = void (*)(std::string_view where, std::exception_ptr error);
  static void SetFailureReporter(FailureReporter reporter);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Scenes;
  struct PendingEvent {
    enum class Kind { Message, Pause, Focus } kind;
    std::string object, method, argument;
    bool flag = false;
  };
  struct FrameHook {
    FrameHookId id;
    FrameStage stage;
    std::function<void()> hook;
    bool removed = false;
    FrameHookFn fn = nullptr;  // set instead of hook
    void* context = nullptr;
  };

  template <typename Fn>
  void ForEachLiveComponent(Fn&& fn);
  // One per-frame pass over the live components that override the hook with idle bit `idle`
  // (see Component): skipped while none does and the hierarchy stays the same.
  template <typename Fn>
  void RunFrameHookPass(uint8_t idle, Fn&& call);
  FrameHookId AddHook(FrameHook hook);
  void RunHooks(FrameStage stage);
  void DeliverEvents();
  void RunStarts();
  void RunFixedSteps();
  void StepRoutines();
  void ProcessDestroys();
  void DestroyNow(SceneObject* object);
  void RemoveObject(SceneObject* object);
  void LoadSceneNow(const std::string& name);

  std::shared_ptr<Clock> clock_;
  uint64_t serial_;
  // Per-frame passes known to find nothing while SceneObject::HierarchyVersion() is the value
  // noted: idle bits of the hooks no live component overrides, and whether every live component
  // has started.
  uint8_t idle_passes_ = 0;
  uint64_t idle_passes_version_ = 0;
  uint64_t all_started_version_ = 0;
  bool routines_may_run_ = true;  // false once a pass found no routine; StartCoroutine sets it
  Time time_;
  Input input_;
  Application application_;
  Screen screen_;
  StatusBar status_bar_;
  MainThreadDispatcher dispatcher_;
  friend class MainThreadDispatcher;  // PostToCurrent reads destroying_
  bool destroying_ = false;           // guarded by the engine registry's lock
  Scenes scenes_;

  std::vector<std::shared_ptr<SceneObject>> objects_;
  std::unordered_map<uint64_t, SceneObject*> by_id_;  // every object in objects_
  std::deque<std::pair<uint64_t, std::string>> removed_names_;  // the last removed, oldest first
  uint64_t next_object_id_ = 1;
  bool destroys_pending_ = false;
  double fixed_accumulator_ = 0;

  std::mutex events_mutex_;
  std::vector<PendingEvent> events_;
  std::atomic<bool> events_queued_{false};  // events_ is not empty; written under events_mutex_
  std::vector<FrameHook> hooks_;
  uint8_t hook_stages_ = 0;     // bit 1 << stage: hooks_ may hold a live hook of that stage
  bool hooks_removed_ = false;  // some hooks_ entries wait to be erased
  FrameHookId next_hook_id_ = 1;
  FrameWait frame_wait_;
  std::atomic<bool> quit_requested_ = false;
  std::thread::id owner_thread_ = std::this_thread::get_id();
};

}  // namespace hotshell::engine
