#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "platform/engine/console.h"
#include "platform/engine/main_thread.h"

namespace hotshell::engine {

namespace {

// Live engines in construction order; Current() is the last. Engines are few and long-lived.
std::mutex g_engines_mutex;
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
std::atomic<Engine*> g_current{nullptr};
std::atomic<uint64_t> g_next_serial{1};

constexpr int kMaxFixedStepsPerFrame = 8;
// Bound on cascades within one frame (Start adding components that need Start, OnDestroy
// destroying more objects): each pass handles everything queued by the previous one.
constexpr int kMaxCascadePasses = 64;

using internal::Guarded;

void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (SceneObject* child : object->children()) CollectSubtree(child, out);
}

}  // namespace

Engine::Engine(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<SteadyClock>()),
      serial_(g_next_serial.fetch_add(1)),
      time_(*clock_),
      scenes_(*this) {
  MainThread::Bind();
  std::lock_guard lock(g_engines_mutex);
  LiveEngines().push_back(this);
  g_current.store(this);
}

Engine::~Engine() {
  {
    // From here on no other thread posts to this engine's dispatcher (PostToCurrent).
    std::lock_guard lock(g_engines_mutex);
    destroying_ = true;
  }
  // Destroy what is left so components see OnDisable/OnDestroy while the engine still exists.
  for (auto& o : objects_) {
    if (o->parent() == nullptr) Destroy(o.get());
  }
  ProcessDestroys();
  std::lock_guard lock(g_engines_mutex);
  auto& engines = LiveEngines();
  std::erase(engines, this);
  g_current.store(engines.empty() ? nullptr : engines.back());
}

Engine* Engine::Current() { return g_current.load(); }

bool MainThreadDispatcher::PostToCurrent(std::function<void()> action) {
  std::lock_guard lock(g_engines_mutex);
  Engine* engine = g_current.load();
  if (engine == nullptr || engine->destroying_) return false;
  engine->dispatcher().Enqueue(std::move(action));
  return true;
}

namespace {
std::atomic<Engine::FailureReporter> g_failure_reporter{nullptr};
}  // namespace

void Engine::SetFailureReporter(FailureReporter reporter) { g_failure_reporter.store(reporter); }

void Engine::ReportFailure(std::string_view where, std::exception_ptr error) {
  if (FailureReporter reporter = g_failure_reporter.load()) {
    reporter(where, error);
    return;
  }
  std::string text;
  try {
    if (error) std::rethrow_exception(error);
    text = "unknown failure";
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "unknown failure";
  }
  std::string condition = "Exception in ";
  condition.append(where).append(": ").append(text);
  Console::LogException(condition);
}

// ---- frame ----------------------------------------------------------------------------------

template <typename Fn>
void Engine::ForEachLiveComponent(Fn&& fn) {
  // Index loops: hooks may create objects or add components (they are visited if they are ready).
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    for (size_t j = 0; j < o->components_.size(); ++j) {
      if (o->destroyed_ || !o->activeInHierarchy()) break;
      Component* c = o->components_[j].get();
      if (c->destroyed_ || !c->enabled_ || !c->awoken_) continue;
      fn(c);
    }
  }
}

template <typename Fn>
void Engine::RunFrameHookPass(uint8_t idle, Fn&& call) {
  const uint64_t version = SceneObject::HierarchyVersion();
  if (idle_passes_version_ != version) {
    idle_passes_ = 0;
    idle_passes_version_ = version;
  }
  if (idle_passes_ & idle) return;
  bool wanted = false;
  ForEachLiveComponent([&](Component* c) {
    if (c->idle_hooks_ & idle) return;
    if (c->started_) call(c);
    wanted = wanted || !(c->idle_hooks_ & idle);
  });
  // Hooks may have changed the hierarchy: then the next pass looks again.
  if (!wanted && idle_passes_version_ == SceneObject::HierarchyVersion()) idle_passes_ |= idle;
}

[[gnu::hot]] void Engine::Tick() {
  internal::CheckMainThread(owner_thread_, "Engine::Tick");
  time_.BeginFrame();

  input_.BeginFrame();
  RunHooks(FrameStage::Input);

  if (events_queued_.load(std::memory_order_acquire)) DeliverEvents();
  dispatcher_.Drain();

  // Every component that could start has: nothing to do until the hierarchy changes (a new
  // component, an object or component that becomes active or enabled).
  if (all_started_version_ != SceneObject::HierarchyVersion()) RunStarts();
  RunFixedSteps();

  RunFrameHookPass(Component::kIdleUpdate, [](Component* c) { Guarded("Update", [c] { c->Update(); }); });
  RunHooks(FrameStage::Update);

  if (routines_may_run_) StepRoutines();

  RunFrameHookPass(Component::kIdleLateUpdate, [](Component* c) { Guarded("LateUpdate", [c] { c->LateUpdate(); }); });
  RunHooks(FrameStage::LateUpdate);

  RunFrameHookPass(Component::kIdleOnGUI, [](Component* c) { Guarded("OnGUI", [c] { c->OnGUI(); }); });
  RunHooks(FrameStage::Gui);

  RunHooks(FrameStage::Draw);

  if (destroys_pending_) ProcessDestroys();
  if (scenes_.pending_) {
    std::string name = std::move(*scenes_.pending_);
    scenes_.pending_.reset();
    LoadSceneNow(name);
  }
  RunHooks(FrameStage::EndOfFrame);
}

[[gnu::hot]] int64_t Engine::Run(int64_t frames, double seconds) {
  const bool paced = dynamic_cast<const SteadyClock*>(clock_.get()) != nullptr;
  // Only a steady clock moves by itself: any other clock needs a frame limit to end the loop.
  if (!paced && frames <= 0) throw std::invalid_argument("Engine::Run: a manual clock needs a frame limit");
  const double start = clock_->Now();
  int64_t ran = 0;
  while (!quit_requested_) {
    if (frames > 0 && ran >= frames) break;
    if (seconds > 0 && clock_->Now() - start >= seconds) break;
    const double frame_start = clock_->Now();
    const size_t loads = scenes_.history_.size();
    Tick();
    ++ran;
    // No wait after the frame that asked to quit, nor after one that loaded a scene: the new
    // scene's first frame (its Start hooks) runs at once.
    if (quit_requested_) break;
    if (scenes_.history_.size() != loads) continue;
    const int fps = application_.targetFrameRate();
    if (paced && fps > 0) {
      const double wait = frame_start + 1.0 / fps - clock_->Now();
      // Frame pacing of the player's real-time loop (tests drive a ManualClock and never get here).
      if (wait > 0) {
        if (frame_wait_) {
          Guarded("frame wait", [&] { frame_wait_(wait); });
        } else {
          std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
      }
    }
  }
  return ran;
}

[[gnu::hot]] void Engine::RunHooks(FrameStage stage) {
  if (!(hook_stages_ & (1u << static_cast<unsigned>(stage)))) return;
  const size_t count = hooks_.size();
  for (size_t i = 0; i < count && i < hooks_.size(); ++i) {
    if (hooks_[i].stage != stage || hooks_[i].removed) continue;
    if (FrameHookFn fn = hooks_[i].fn) {
      void* context = hooks_[i].context;
      Guarded("frame hook", [fn, context] { fn(context); });
      continue;
    }
    // Moved out while it runs (the hook may remove itself, or add hooks, which may move the
    // list), and back unless it was removed meanwhile.
    auto hook = std::move(hooks_[i].hook);
    Guarded("frame hook", hook);
    if (!hooks_[i].removed) hooks_[i].hook = std::move(hook);
  }
  if (hooks_removed_) {
    hooks_removed_ = false;
    std::erase_if(hooks_, [](const FrameHook& h) { return h.removed; });
    hook_stages_ = 0;
    for (const FrameHook& h : hooks_) hook_stages_ |= static_cast<uint8_t>(1u << static_cast<unsigned>(h.stage));
  }
}

void Engine::DeliverEvents() {
  std::vector<PendingEvent> events;
  {
    std::lock_guard lock(events_mutex_);
    events.swap(events_);
    events_queued_.store(false, std::memory_order_relaxed);
  }
  for (auto& e : events) {
    switch (e.kind) {
      case PendingEvent::Kind::Message: {
        SceneObject* target = FindObjectByName(e.object);
        if (target == nullptr) {
          Console::LogWarning("SendMessage " + e.method + ": no object named " + e.object);
          break;
        }
        bool handled = false;
        for (size_t j = 0; j < target->components_.size(); ++j) {
          Component* c = target->components_[j].get();
          if (c->destroyed_) continue;
          Guarded("SendMessage", [&] { handled = c->ReceiveMessage(e.method, e.argument) || handled; });
        }
        if (!handled) {
          Console::LogWarning("SendMessage " + e.method + " has no receiver on " + e.object);
        }
        break;
      }
      case PendingEvent::Kind::Pause:
        ForEachLiveComponent([&](Component* c) {
          Guarded("OnApplicationPause", [&] { c->OnApplicationPause(e.flag); });
        });
        break;
      case PendingEvent::Kind::Focus:
        ForEachLiveComponent([&](Component* c) {
          Guarded("OnApplicationFocus", [&] { c->OnApplicationFocus(e.flag); });
        });
        break;
    }
  }
}

void Engine::RunStarts() {
  for (int pass = 0; pass < kMaxCascadePasses; ++pass) {
    bool any = false;
    ForEachLiveComponent([&](Component* c) {
      if (c->started_) return;
      c->started_ = true;
      any = true;
      Guarded("Start", [c] { c->Start(); });
    });
    if (!any) {
      all_started_version_ = SceneObject::HierarchyVersion();
      break;
    }
  }
}

[[gnu::hot]] void Engine::RunFixedSteps() {
  const double step = time_.fixedDeltaTime();
  fixed_accumulator_ += time_.deltaTime();
  int steps = 0;
  // A small tolerance keeps float deltas equal to the step from missing it by rounding.
  while (fixed_accumulator_ + 1e-7 >= step && steps < kMaxFixedStepsPerFrame) {
    fixed_accumulator_ -= step;
    ++steps;
    RunFrameHookPass(Component::kIdleFixedUpdate,
                     [](Component* c) { Guarded("FixedUpdate", [c] { c->FixedUpdate(); }); });
  }
  // A long frame drops the steps it could not run instead of piling them onto later frames.
  if (steps == kMaxFixedStepsPerFrame) fixed_accumulator_ = std::fmod(fixed_accumulator_, step);
  if (fixed_accumulator_ < 0) fixed_accumulator_ = 0;
}

void Engine::StepRoutines() {
  if (!routines_may_run_) return;
  bool any = false;
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      any = any || !c->routines_.empty();
      if (o->destroyed_ || !o->activeInHierarchy()) continue;
      if (!c->destroyed_ && c->awoken_) c->StepRoutines();
    }
  }
  // Routines of inactive objects wait: they count too, and StartCoroutine sets the flag again.
  if (!any) routines_may_run_ = false;
}

// ---- objects --------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name) {
  internal::CheckMainThread(owner_thread_, "Engine::CreateObject");
  SceneObject::HierarchyChanged();
  std::shared_ptr<SceneObject> object(
      new SceneObject(*this, next_object_id_++, std::move(name), scenes_.activeSceneName()));
  objects_.push_back(object);
  by_id_[object->id()] = object.get();
  return object.get();
}

void Engine::Destroy(SceneObject* object) {
  internal::CheckMainThread(owner_thread_, "Engine::Destroy");
  if (object == nullptr || object->destroyed_) return;
  SceneObject::HierarchyChanged();
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) o->destroyed_ = true;
  destroys_pending_ = true;
}

void Engine::Destroy(Component* component) {
  if (component == nullptr || component->destroyed_) return;
  SceneObject::HierarchyChanged();
  component->destroyed_ = true;
  destroys_pending_ = true;
}

void Engine::ProcessDestroys() {
  if (!destroys_pending_) return;
  // Whatever was derived from the hierarchy is out of date once objects and components go.
  struct Changed {
    ~Changed() { SceneObject::HierarchyChanged(); }
  } changed_at_exit;
  SceneObject::HierarchyChanged();
  for (int pass = 0; pass < kMaxCascadePasses && destroys_pending_; ++pass) {
    destroys_pending_ = false;
    // Objects: the roots of destroyed subtrees (a destroyed object whose parent lives).
    std::vector<SceneObject*> roots;
    for (auto& o : objects_) {
      if (o->destroyed_ && (o->parent() == nullptr || !o->parent()->destroyed_)) roots.push_back(o.get());
    }
    for (SceneObject* root : roots) DestroyNow(root);
    // Components destroyed on their own.
    for (size_t i = 0; i < objects_.size(); ++i) {
      SceneObject* o = objects_[i].get();
      for (size_t j = 0; j < o->components_.size(); ++j) {
        Component* c = o->components_[j].get();
        if (!c->destroyed_) continue;
        c->StopAllCoroutines();
        if (c->enable_called_) {
          c->enable_called_ = false;
          Guarded("OnDisable", [c] { c->OnDisable(); });
        }
        if (c->awoken_) {
          c->awoken_ = false;  // OnDestroy once
          Guarded("OnDestroy", [c] { c->OnDestroy(); });
        }
      }
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) {
        return c->destroyed_ && !c->awoken_;
      });
    }
  }
}

void Engine::DestroyNow(SceneObject* root) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  for (SceneObject* o : subtree) {
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      c->StopAllCoroutines();
      if (c->enable_called_) {
        c->enable_called_ = false;
        Guarded("OnDisable", [c] { c->OnDisable(); });
      }
    }
  }
  for (SceneObject* o : subtree) {
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      c->destroyed_ = true;
      if (c->awoken_) {
        c->awoken_ = false;
        Guarded("OnDestroy", [c] { c->OnDestroy(); });
      }
    }
  }
  if (root->parent_ != nullptr && !root->parent_->destroyed_) root->parent_->RemoveChild(root);
  std::unordered_set<SceneObject*> gone(subtree.begin(), subtree.end());
  constexpr size_t kRemovedNames = 4096;
  for (SceneObject* o : subtree) {
    by_id_.erase(o->id());
    removed_names_.emplace_back(o->id(), o->name());
    if (removed_names_.size() > kRemovedNames) removed_names_.pop_front();
  }
  std::erase_if(objects_, [&](const std::shared_ptr<SceneObject>& o) { return gone.count(o.get()) != 0; });
}

void Engine::Shutdown() {
  ForEachLiveComponent([](Component* c) { Guarded("OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
  for (auto& o : objects_) {
    if (o->parent() == nullptr) Destroy(o.get());
  }
  ProcessDestroys();
}

std::vector<SceneObject*> Engine::RootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (!o->destroyed_ && o->parent() == nullptr) out.push_back(o.get());
  }
  return out;
}

std::vector<SceneObject*> Engine::AllObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (!o->destroyed_) out.push_back(o.get());
  }
  return out;
}

SceneObject* Engine::FindObjectById(uint64_t id) const {
  auto it = by_id_.find(id);
  return it != by_id_.end() && !it->second->destroyed_ ? it->second : nullptr;
}

std::optional<std::string> Engine::NameOfDestroyedObject(uint64_t id) const {
  if (auto it = by_id_.find(id); it != by_id_.end()) {
    return it->second->destroyed_ ? std::optional<std::string>(it->second->name()) : std::nullopt;
  }
  for (auto it = removed_names_.rbegin(); it != removed_names_.rend(); ++it) {
    if (it->first == id) return it->second;
  }
  return std::nullopt;
}

SceneObject* Engine::FindObjectByName(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->destroyed_ && o->name() == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

SceneObjectRef Engine::RefOf(SceneObject* object) const {
  return object ? object->weak_from_this() : SceneObjectRef{};
}

// ---- cross-thread entry points --------------------------------------------------------------

void Engine::SendMessage(std::string objectName, std::string method, std::string argument) {
  std::lock_guard lock(events_mutex_);
  events_.push_back({PendingEvent::Kind::Message, std::move(objectName), std::move(method), std::move(argument)});
  events_queued_.store(true, std::memory_order_release);
}

void Engine::PostApplicationPause(bool paused) {
  std::lock_guard lock(events_mutex_);
  events_.push_back({PendingEvent::Kind::Pause, {}, {}, {}, paused});
  events_queued_.store(true, std::memory_order_release);
}

void Engine::PostApplicationFocus(bool focused) {
  std::lock_guard lock(events_mutex_);
  events_.push_back({PendingEvent::Kind::Focus, {}, {}, {}, focused});
  events_queued_.store(true, std::memory_order_release);
}

FrameHookId Engine::AddFrameHook(FrameStage stage, std::function<void()> hook) {
  const bool empty = !hook;  // never runs
  return AddHook({0, stage, std::move(hook), empty});
}

FrameHookId Engine::AddFrameHook(FrameStage stage, FrameHookFn fn, void* context) {
  return AddHook({0, stage, nullptr, fn == nullptr, fn, context});
}

FrameHookId Engine::AddHook(FrameHook hook) {
  const FrameHookId id = hook.id = next_hook_id_++;
  hooks_removed_ = hooks_removed_ || hook.removed;
  hook_stages_ |= static_cast<uint8_t>(1u << static_cast<unsigned>(hook.stage));
  hooks_.push_back(std::move(hook));
  return id;
}

void Engine::RemoveFrameHook(FrameHookId id) {
  // Cleared now, erased after the running stage (hooks may remove themselves).
  for (auto& h : hooks_) {
    if (h.id != id) continue;
    h.hook = nullptr;
    h.fn = nullptr;
    h.removed = true;
    hooks_removed_ = true;
  }
}

// ---- scenes ---------------------------------------------------------------------------------

void Engine::LoadSceneNow(const std::string& name) {
  auto it = scenes_.builders_.find(name);
  if (it == scenes_.builders_.end()) throw std::out_of_range("scene not registered: " + name);
  for (auto& o : objects_) {
    if (o->parent() == nullptr && !o->survivesSceneLoad()) Destroy(o.get());
  }
  ProcessDestroys();
  scenes_.active_ = name;
  scenes_.history_.push_back(name);
  Scenes::Builder builder = it->second;  // the builder may register scenes
  Guarded("scene builder", [&] { builder(*this); });
}

void Scenes::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

void Scenes::LoadScene(const std::string& name) {
  if (!Has(name)) throw std::out_of_range("scene not registered: " + name);
  pending_ = name;
}

void Scenes::LoadSceneImmediately(const std::string& name) {
  if (!Has(name)) throw std::out_of_range("scene not registered: " + name);
  engine_.LoadSceneNow(name);
}

}  // namespace hotshell::engine
