#include <gtest/gtest.h>

#include "recorder.h"

namespace hotshell::engine::testing {
namespace {

using RoutineTest = EngineTest;

// A routine that logs each step and yields the waits it is given, then ends.
FunctionRoutine::Step Steps(Log* log, std::vector<RoutineWait> waits) {
  return [log, waits, n = size_t{0}]() mutable -> std::optional<RoutineWait> {
    log->push_back("step" + std::to_string(n));
    if (n == waits.size()) return std::nullopt;
    return waits[n++];
  };
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
  auto* c = engine_.CreateObject("o")->AddComponent<Component>();
  RoutineId id = c->StartCoroutine(Steps(&log_, {RoutineWait::NextFrame(), RoutineWait::NextFrame()}));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(log_, (Log{"step0"}));
  Frame();
  EXPECT_EQ(log_, (Log{"step0", "step1"}));
  Frame();
  Frame();
  EXPECT_EQ(log_, (Log{"step0", "step1", "step2"}));
  EXPECT_EQ(c->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitsCountScaledOrRealTime) {
  auto* c = engine_.CreateObject("o")->AddComponent<Component>();
  engine_.time().SetTimeScale(0.5f);
  Frame(0.125);  // give the clocks a start (binary-exact steps keep the sums exact)
  c->StartCoroutine(Steps(&log_, {RoutineWait::ForSeconds(1.0)}));
  Log real;
  c->StartCoroutine(Steps(&real, {RoutineWait::ForRealtimeSeconds(1.0)}));
  for (int i = 0; i < 8; ++i) Frame(0.125);  // 1 s real, 0.5 s scaled
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(real.size(), 2u);
  for (int i = 0; i < 8; ++i) Frame(0.125);
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(RoutineTest, StopDeactivationAndDestroyEndRoutines) {
  SceneObject* o = engine_.CreateObject("o");
  auto* c = o->AddComponent<Component>();
  auto forever = [this](const char* tag) {
    return [this, tag]() -> std::optional<RoutineWait> {
      log_.push_back(tag);
      return RoutineWait::NextFrame();
    };
  };
  RoutineId stopped = c->StartCoroutine(forever("a"));
  c->StartCoroutine(forever("b"));
  c->StopCoroutine(stopped);
  Frame();
  EXPECT_EQ(log_, (Log{"a", "b", "b"}));
  o->SetActive(false);
  EXPECT_EQ(c->RunningRoutineCount(), 0u);
  EXPECT_EQ(c->StartCoroutine(forever("c")), 0u) << "an inactive object runs no routines";
  o->SetActive(true);
  c->StartCoroutine(forever("d"));
  o->Destroy();
  Frame();
  EXPECT_EQ(log_.back(), "d");
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "d"), 1);
}

TEST_F(RoutineTest, ThrowingStepEndsOnlyThatRoutine) {
  auto* c = engine_.CreateObject("o")->AddComponent<Component>();
  int calls = 0;
  c->StartCoroutine([&calls]() -> std::optional<RoutineWait> {
    if (++calls == 2) throw std::runtime_error("step failed");
    return RoutineWait::NextFrame();
  });
  c->StartCoroutine(Steps(&log_, {RoutineWait::NextFrame(), RoutineWait::NextFrame()}));
  Frame();
  Frame();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log_.size(), 3u);
}

}  // namespace
}  // namespace hotshell::engine::testing
