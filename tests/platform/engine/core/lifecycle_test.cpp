#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/engine/engine.h"
#include "recorder.h"

namespace hotshell::engine::testing {
namespace {

using LifecycleTest = EngineTest;

TEST_F(LifecycleTest, HooksMayRemoveAndAddHooksWhileTheirStageRuns) {
  // "once" removes itself, "killer" removes "victim" (later in the same stage) in frame 1, and
  // "adder" adds hooks in frame 1, enough to move the list: they run from the next frame on,
  // and every captured value stays intact. An empty hook never runs.
  FrameHookId victim = 0;
  FrameHookId once = 0;
  std::vector<FrameHookId> added;
  once = engine_.AddFrameHook(FrameStage::Update, [&] {
    log_.push_back("once");
    engine_.RemoveFrameHook(once);
  });
  engine_.AddFrameHook(FrameStage::Update, std::function<void()>());
  engine_.AddFrameHook(FrameStage::Update, [&, text = std::string(64, 'k')] {
    log_.push_back("killer" + std::to_string(text.size()));
    engine_.RemoveFrameHook(victim);
  });
  engine_.AddFrameHook(FrameStage::Update, [&] {
    if (!added.empty()) return;
    for (int i = 0; i < 20; ++i) {
      added.push_back(engine_.AddFrameHook(FrameStage::Update, [&, i] { log_.push_back("added" + std::to_string(i)); }));
    }
  });
  victim = engine_.AddFrameHook(FrameStage::Update, [&] { log_.push_back("victim"); });
  Frame();
  EXPECT_EQ(log_, (Log{"once", "killer64"}));
  log_.clear();
  for (size_t i = 1; i < added.size(); ++i) engine_.RemoveFrameHook(added[i]);
  Frame();
  EXPECT_EQ(log_, (Log{"killer64", "added0"}));
  log_.clear();
  engine_.RemoveFrameHook(added[0]);
  Frame();
  EXPECT_EQ(log_, (Log{"killer64"}));
}

// A stage runs the hooks it has now: one added by an earlier stage of the same frame, one added
// after every hook of its stage was removed, none once the last one removed itself.
TEST_F(LifecycleTest, StagesFollowTheHooksAddedAndRemovedMeanwhile) {
  FrameHookId end = 0;
  engine_.AddFrameHook(FrameStage::Input, [&] {
    log_.push_back("input" + std::to_string(engine_.time().frameCount()));
    if (engine_.time().frameCount() != 1) return;
    end = engine_.AddFrameHook(FrameStage::EndOfFrame, [&] {
      log_.push_back("end");
      engine_.RemoveFrameHook(end);
    });
  });
  Frame();
  Frame();
  EXPECT_EQ(log_, (Log{"input1", "end", "input2"}));
  log_.clear();
  engine_.AddFrameHook(FrameStage::EndOfFrame, [&] { log_.push_back("later end"); });
  engine_.AddFrameHook(FrameStage::Gui, [&] { log_.push_back("gui"); });
  Frame();
  EXPECT_EQ(log_, (Log{"input3", "gui", "later end"}));
}

// A hook given as a function and its argument runs in its stage like any other, until removed;
// a null function never runs.
TEST_F(LifecycleTest, FunctionHooksRunWithTheirArgumentUntilRemoved) {
  int calls = 0;
  engine_.AddFrameHook(FrameStage::Update, nullptr, nullptr);
  const FrameHookId counted = engine_.AddFrameHook(
      FrameStage::Update, [](void* n) { ++*static_cast<int*>(n); }, &calls);
  engine_.AddFrameHook(FrameStage::Update, [&] {
    log_.push_back("after " + std::to_string(calls));
    if (calls == 2) engine_.RemoveFrameHook(counted);
  });
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log_, (Log{"after 1", "after 2", "after 2"}));
}

TEST_F(LifecycleTest, FrameRunsStagesInFixedOrder) {
  SceneObject* object = engine_.CreateObject("a");
  auto* recorder = object->AddComponent<Recorder>(&log_, "a");
  for (FrameStage stage : {FrameStage::Input, FrameStage::Update, FrameStage::LateUpdate, FrameStage::Gui,
                           FrameStage::Draw, FrameStage::EndOfFrame}) {
    engine_.AddFrameHook(stage, [this, stage] { log_.push_back("hook" + std::to_string(static_cast<int>(stage))); });
  }
  engine_.SendMessage("a", "Say", "hi");
  engine_.dispatcher().Enqueue([this] { log_.push_back("dispatch"); });
  recorder->StartCoroutine([this, n = 0]() mutable -> std::optional<RoutineWait> {
    log_.push_back("routine" + std::to_string(n));
    if (n++ == 2) return std::nullopt;
    return RoutineWait::NextFrame();
  });
  engine_.scenes().Register("next", [this](Engine&) { log_.push_back("scene"); });
  engine_.scenes().LoadScene("next");
  object->SetSurvivesSceneLoad();
  engine_.CreateObject("b")->AddComponent<Recorder>(&log_, "b");
  engine_.Destroy(engine_.CreateObject("doomed")->AddComponent<Recorder>(&log_, "d"));
  log_.clear();

  Frame(0.02);

  // "d" was destroyed before the frame: it is not live, and its teardown runs at the end of the
  // frame, before the scene load replaces "b" (which does not survive).
  EXPECT_EQ(log_, (Log{"hook0", "a.Say(hi)", "dispatch", "a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                       "a.Update", "b.Update", "hook1", "routine1", "a.LateUpdate", "b.LateUpdate", "hook2",
                       "a.OnGUI", "b.OnGUI", "hook3", "hook4", "d.OnDisable", "d.OnDestroy", "b.OnDisable",
                       "b.OnDestroy", "scene", "hook5"}));
}

TEST_F(LifecycleTest, HooksFollowLifecycleOfObject) {
  SceneObject* object = engine_.CreateObject("a");
  object->AddComponent<Recorder>(&log_, "a");
  EXPECT_EQ(log_, (Log{"a.Awake", "a.OnEnable"}));
  Frame();
  object->SetActive(false);
  Frame();  // inactive: nothing runs
  object->SetActive(true);
  object->Destroy();
  Frame();  // a destroyed object is not live: only its teardown runs
  EXPECT_EQ(log_, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI",
                       "a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_TRUE(engine_.AllObjects().empty());
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeAndSkipsDestroyHookWhenNeverAwoken) {
  SceneObject* parent = engine_.CreateObject("p");
  parent->SetActive(false);
  SceneObject* child = engine_.CreateObject("c");
  child->SetParent(parent);
  child->AddComponent<Recorder>(&log_, "c");
  EXPECT_TRUE(log_.empty());
  parent->SetActive(true);
  EXPECT_EQ(log_, (Log{"c.Awake", "c.OnEnable"}));

  log_.clear();
  SceneObject* sleeper = engine_.CreateObject("s");
  sleeper->SetActive(false);
  sleeper->AddComponent<Recorder>(&log_, "s");
  sleeper->Destroy();
  Frame();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "s.OnDestroy"), 0);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndDisabledComponentSkipsUpdates) {
  SceneObject* parent = engine_.CreateObject("p");
  SceneObject* child = engine_.CreateObject("c");
  child->SetParent(parent);
  auto* r = child->AddComponent<Recorder>(&log_, "c");
  r->SetEnabled(false);
  Frame();
  EXPECT_EQ(log_, (Log{"c.Awake", "c.OnEnable", "c.OnDisable"}));
  auto ref = engine_.RefOf(child);
  parent->Destroy();
  EXPECT_TRUE(child->isDestroyed());
  EXPECT_EQ(engine_.FindObjectByName("c"), nullptr);
  Frame();
  EXPECT_EQ(log_.back(), "c.OnDestroy");
  EXPECT_TRUE(ref.expired());
}

TEST_F(LifecycleTest, ReparentingUnderOwnDescendantIsRefused) {
  SceneObject* a = engine_.CreateObject("a");
  SceneObject* b = engine_.CreateObject("b");
  b->SetParent(a);
  EXPECT_THROW(a->SetParent(b), std::invalid_argument);
  EXPECT_THROW(a->SetParent(a), std::invalid_argument);
  EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(LifecycleTest, FailingHookIsReportedAndFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  engine_.CreateObject("t")->AddComponent<Thrower>();
  engine_.CreateObject("a")->AddComponent<Recorder>(&log_, "a");
  log_.clear();
  Frame();
  EXPECT_NE(std::find(log_.begin(), log_.end(), "a.Update"), log_.end());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "a.LateUpdate"), log_.end());
}

TEST_F(LifecycleTest, ApplicationEventsAndQuitReachEnabledComponents) {
  engine_.CreateObject("a")->AddComponent<Recorder>(&log_, "a");
  engine_.CreateObject("off")->AddComponent<Recorder>(&log_, "off")->SetEnabled(false);
  log_.clear();
  engine_.PostApplicationPause(true);
  engine_.PostApplicationFocus(false);
  Frame();
  engine_.Shutdown();
  Log events;
  for (const auto& e : log_) {
    if (e.find("Pause") != std::string::npos || e.find("Focus") != std::string::npos || e.find("Quit") != std::string::npos) {
      events.push_back(e);
    }
  }
  EXPECT_EQ(events, (Log{"a.Pause(true)", "a.Focus(false)", "a.Quit"}));
  EXPECT_EQ(log_.back(), "off.OnDestroy");
  EXPECT_TRUE(engine_.AllObjects().empty());
}

TEST_F(LifecycleTest, MessagesToUnknownObjectsOrMethodsAreDropped) {
  engine_.CreateObject("a")->AddComponent<Recorder>(&log_, "a");
  log_.clear();
  engine_.SendMessage("nobody", "Say", "x");
  engine_.SendMessage("a", "Shout", "x");
  engine_.SendMessage("a", "Say", "ok");
  Frame();
  EXPECT_EQ(log_.front(), "a.Say(ok)");
}

TEST_F(LifecycleTest, FindObjectsOfTypeSkipsInactiveAndDestroyed) {
  SceneObject* live = engine_.CreateObject("live");
  auto* r = live->AddComponent<Recorder>(&log_, "1");
  engine_.CreateObject("off")->AddComponent<Recorder>(&log_, "2")->gameObject()->SetActive(false);
  engine_.CreateObject("gone")->AddComponent<Recorder>(&log_, "3")->gameObject()->Destroy();
  EXPECT_EQ(engine_.FindObjectsOfType<Recorder>(), std::vector<Recorder*>{r});
  EXPECT_EQ(live->GetComponent<Recorder>(), r);
  EXPECT_EQ(r->TypeName(), "Recorder");
}

#ifndef NDEBUG
// The engine skips the per-frame passes while no live component overrides their hooks and the
// hierarchy stays the same. Every way a component can come to life after such idle frames must
// still give it its first frame (Start, FixedUpdate, Update, LateUpdate, OnGUI), and a routine
// started on an idle component must step.
TEST_F(LifecycleTest, ComponentsThatComeAliveAfterIdleFramesGetEveryHook) {
  struct Case {
    const char* what;
    // Prepares the scene before the idle frames, and brings "r" to life after them.
    std::function<void(Engine&, Log&)> prepare;
    std::function<void(Engine&, Log&)> wake;
  };
  static SceneObject* held = nullptr;
  static Recorder* held_recorder = nullptr;
  const Case cases[] = {
      {"added", [](Engine&, Log&) {},
       [](Engine& e, Log& log) { e.CreateObject("r")->AddComponent<Recorder>(&log, "r"); }},
      {"enabled", [](Engine& e, Log& log) {
         held_recorder = e.CreateObject("r")->AddComponent<Recorder>(&log, "r");
         held_recorder->SetEnabled(false);
       },
       [](Engine&, Log&) { held_recorder->SetEnabled(true); }},
      {"activated", [](Engine& e, Log& log) {
         held = e.CreateObject("r");
         held->SetActive(false);
         held->AddComponent<Recorder>(&log, "r");
       },
       [](Engine&, Log&) { held->SetActive(true); }},
      {"moved under an active parent", [](Engine& e, Log& log) {
         SceneObject* off = e.CreateObject("off");
         off->SetActive(false);
         held = e.CreateObject("r");
         held->SetParent(off);
         held->AddComponent<Recorder>(&log, "r");
       },
       [](Engine& e, Log&) { held->SetParent(e.FindObjectByName("idle")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    auto clock = std::make_shared<ManualClock>();
    Engine engine(clock);
    engine.CreateObject("idle")->AddComponent<Component>();  // overrides no hook
    c.prepare(engine, log);
    for (int i = 0; i < 3; ++i) {
      clock->Advance(0.02);
      engine.Tick();
    }
    log.clear();
    c.wake(engine, log);
    std::erase_if(log, [](const std::string& s) { return s == "r.Awake" || s == "r.OnEnable"; });
    clock->Advance(0.02);
    engine.Tick();
    EXPECT_EQ(log, (Log{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnGUI"}));
  }

  // A routine on a component that overrides nothing, started after frames without routines.
  Component* idle = engine_.CreateObject("plain")->AddComponent<Component>();
  Frame();
  Frame();
  int steps = 0;
  idle->StartCoroutine([&steps]() -> std::optional<RoutineWait> {
    ++steps;
    return RoutineWait::NextFrame();
  });
  Frame();
  Frame();
  EXPECT_EQ(steps, 3);  // the first step at once, then one per frame
}

TEST(EngineThreadCheckDeathTest, FrameOffTheMainThreadStopsDebugBuilds) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(
      {
        Engine engine(std::make_shared<ManualClock>());
        std::thread other([&engine] { engine.Tick(); });
        other.join();
      },
      "off the main thread");
}
#endif

TEST(EngineCurrent, IsTheLastLiveEngine) {
  Engine outer;
  EXPECT_EQ(Engine::Current(), &outer);
  {
    Engine inner;
    EXPECT_EQ(Engine::Current(), &inner);
    EXPECT_NE(inner.serial(), outer.serial());
  }
  EXPECT_EQ(Engine::Current(), &outer);
}

}  // namespace
}  // namespace hotshell::engine::testing
