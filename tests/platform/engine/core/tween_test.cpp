#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "recorder.h"

namespace hotshell::engine::testing {
namespace {

using TweenTest = EngineTest;

TEST_F(TweenTest, DelayedCallsRunWhenDueInDueOrder) {
  Tween::Init(256);
  EXPECT_EQ(Tween::Capacity(), 256);
  Tween::DelayedCall(0.5, [this] { log_.push_back("late"); });
  Tween::DelayedCall(0.25, [this] { log_.push_back("early"); });
  Tween::DelayedCall(0.25, [this] { log_.push_back("early2"); });
  Tween::DelayedCall(0, [this] { log_.push_back("zero"); });
  EXPECT_TRUE(log_.empty()) << "never inside DelayedCall";
  Frame(0.125);
  EXPECT_EQ(log_, (Log{"zero"}));
  Frame(0.125);
  EXPECT_EQ(log_, (Log{"zero", "early", "early2"}));
  Frame(0.25);
  EXPECT_EQ(log_.back(), "late");
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ZeroDelayMadeDuringFrameRunsNextFrame) {
  struct Caller : Component {
    Log* log;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      Tween::DelayedCall(0, [this] { log->push_back("ran"); });
    }
  };
  engine_.CreateObject("c")->AddComponent<Caller>()->log = &log_;
  Frame();
  EXPECT_TRUE(log_.empty());
  Frame();
  EXPECT_EQ(log_, (Log{"ran"}));
}

TEST_F(TweenTest, ScaledCallsWaitWhileTimeIsStoppedUnscaledDoNot) {
  engine_.time().SetTimeScale(0);
  Tween::DelayedCall(0.25, [this] { log_.push_back("scaled"); });
  Tween::DelayedCall(0.25, [this] { log_.push_back("real"); }, Tween::TimeMode::Unscaled);
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(log_, (Log{"real"}));
}

TEST_F(TweenTest, CancelAndCancelAllAndCancellingFromAnotherAction) {
  TweenId a = Tween::DelayedCall(0.125, [this] { log_.push_back("a"); });
  EXPECT_TRUE(Tween::Cancel(a));
  EXPECT_FALSE(Tween::Cancel(a));
  TweenId victim = 0;
  Tween::DelayedCall(0.125, [&victim] { Tween::Cancel(victim); });
  victim = Tween::DelayedCall(0.125, [this] { log_.push_back("victim"); });
  Frame(0.25);
  EXPECT_TRUE(log_.empty());
  Tween::DelayedCall(0.125, [] { Tween::CancelAll(); });
  Tween::DelayedCall(0.125, [this] { log_.push_back("after CancelAll"); });
  Frame(0.25);
  EXPECT_TRUE(log_.empty());
  Tween::DelayedCall(0.125, [this] { log_.push_back("b"); });
  Tween::CancelAll();
  Frame(0.25);
  EXPECT_TRUE(log_.empty());
}

TEST_F(TweenTest, BeyondCapacityGrowsAndNewEngineStartsEmpty) {
  Tween::Init(2);
  for (int i = 0; i < 3; ++i) Tween::DelayedCall(1, [] {});
  EXPECT_GE(Tween::Capacity(), 3);
  EXPECT_EQ(Tween::ActiveCount(), 3);
  {
    Engine other(std::make_shared<ManualClock>());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    Tween::DelayedCall(0, [] {});
    EXPECT_EQ(Tween::ActiveCount(), 1);
  }
}

}  // namespace
}  // namespace hotshell::engine::testing
