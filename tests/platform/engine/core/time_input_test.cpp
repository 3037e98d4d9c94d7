#include <gtest/gtest.h>

#include <functional>

#include "recorder.h"

namespace hotshell::engine::testing {
namespace {

using TimeTest = EngineTest;

TEST_F(TimeTest, DeltasFollowClockAndScale) {
  Frame(0.25);
  EXPECT_FLOAT_EQ(engine_.time().deltaTime(), 0.25f);
  EXPECT_EQ(engine_.time().frameCount(), 1);
  engine_.time().SetTimeScale(0);
  Frame(0.25);
  EXPECT_FLOAT_EQ(engine_.time().deltaTime(), 0);
  EXPECT_FLOAT_EQ(engine_.time().unscaledDeltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(engine_.time().time(), 0.25);
  EXPECT_DOUBLE_EQ(engine_.time().unscaledTime(), 0.5);
  clock_->Advance(0.5);
  EXPECT_DOUBLE_EQ(engine_.time().realtimeSinceStartup(), 1.0) << "read live, between frames";
  engine_.time().SetTimeScale(-2);
  EXPECT_EQ(engine_.time().timeScale(), 0) << "negative scales would run game time backwards";
}

TEST_F(TimeTest, LongFrameIsClampedAndFixedStepsAreBounded) {
  struct Fixed : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* f = engine_.CreateObject("f")->AddComponent<Fixed>();
  Frame(0.0);  // Start runs
  Frame(0.1);
  EXPECT_EQ(f->steps, 5);  // 0.1 / 0.02
  Frame(10.0);
  EXPECT_FLOAT_EQ(engine_.time().deltaTime(), engine_.time().maximumDeltaTime());
  EXPECT_EQ(f->steps, 5 + 8) << "at most 8 fixed steps per frame";
  EXPECT_EQ(Time::Current().frameCount(), engine_.time().frameCount());
}

TEST_F(TimeTest, RunStopsAtFrameLimitAndManualClockNeedsOne) {
  EXPECT_EQ(engine_.Run(4, 0), 4);
  EXPECT_THROW(engine_.Run(0, 1.0), std::invalid_argument) << "a manual clock never reaches a time limit";
  engine_.RequestQuit();
  EXPECT_EQ(engine_.Run(4, 0), 0);
}

TEST(PacedRunTest, WaitsOnlyBetweenFramesThatLeaveNothingDue) {
  // One frame a second, and a wait that returns at once: whether the loop waited after a frame
  // is read from the wait's calls, not from the time they took.
  Engine engine(std::make_shared<SteadyClock>());
  engine.application().SetTargetFrameRate(1);
  engine.scenes().Register("next", [](Engine&) {});
  std::vector<int64_t> waitedAfter;
  bool dueAtWait = false;
  engine.SetFrameWait([&](double seconds) {
    EXPECT_GT(seconds, 0);
    waitedAfter.push_back(engine.time().frameCount());
    dueAtWait = dueAtWait || engine.NextFrameDue();
  });
  engine.AddFrameHook(FrameStage::Update, [&] {
    const int64_t frame = engine.time().frameCount();
    if (frame == 1) engine.scenes().LoadScene("next");  // loaded at the end of frame 1
    if (frame == 4) engine.RequestQuit();
  });
  EXPECT_FALSE(engine.NextFrameDue());
  EXPECT_EQ(engine.Run(10, 0), 4) << "the frame that asks to quit is the last";
  EXPECT_EQ(waitedAfter, (std::vector<int64_t>{2, 3})) << "no wait after the load (frame 1) nor the quit (frame 4)";
  EXPECT_FALSE(dueAtWait);
  EXPECT_TRUE(engine.NextFrameDue()) << "a quit request is due";
  engine.scenes().LoadScene("next");
  EXPECT_TRUE(engine.scenes().loadPending());
}

using InputTest = EngineTest;

TEST_F(InputTest, EdgesHoldForOneFrame) {
  engine_.input().InjectMouseMove({10, 20});
  engine_.input().InjectMouseButton(0, true);
  EXPECT_FALSE(engine_.input().GetMouseButton(0)) << "injected events wait for the next frame";
  Frame();
  EXPECT_TRUE(engine_.input().GetMouseButtonDown(0));
  EXPECT_TRUE(engine_.input().GetMouseButton(0));
  EXPECT_EQ(engine_.input().mousePosition(), (Vector2{10, 20}));
  Frame();
  EXPECT_FALSE(engine_.input().GetMouseButtonDown(0));
  EXPECT_TRUE(engine_.input().GetMouseButton(0));
  engine_.input().InjectMouseButton(0, false);
  Frame();
  EXPECT_TRUE(engine_.input().GetMouseButtonUp(0));
  EXPECT_FALSE(engine_.input().GetMouseButton(7));
}

// Input is quiet in a frame that applied no event and holds no button or touch; the frame after
// an edge, a scroll or an ended touch clears it, quiet or not.
TEST_F(InputTest, QuietOnlyWhileNothingHappensOrIsHeld) {
  using Inject = std::function<void(Input&)>;
  struct Case {
    const char* name;
    std::vector<Inject> frames;  // what is injected before each frame
    std::vector<bool> quiet;     // quiet() after each frame
  };
  const Inject none = [](Input&) {};
  const Case cases[] = {
      {"nothing", {none, none}, {true, true}},
      {"move", {[](Input& in) { in.InjectMouseMove({5, 6}); }, none}, {false, true}},
      {"scroll", {[](Input& in) { in.InjectScroll({0, 2}); }, none}, {false, true}},
      {"click held two frames", {[](Input& in) { in.InjectMouseButton(1, true); }, none,
                                 [](Input& in) { in.InjectMouseButton(1, false); }, none},
       {false, false, false, true}},
      {"touch", {[](Input& in) { in.InjectTouch(2, {1, 1}, TouchPhase::Began); }, none,
                 [](Input& in) { in.InjectTouch(2, {1, 1}, TouchPhase::Ended); }, none},
       {false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine(std::make_shared<ManualClock>());
    Input& in = engine.input();
    for (size_t i = 0; i < c.frames.size(); ++i) {
      c.frames[i](in);
      engine.Tick();
      EXPECT_EQ(in.quiet(), c.quiet[i]) << "frame " << i + 1;
    }
    // Whatever the last frames saw is gone in a quiet frame.
    EXPECT_EQ(in.mouseScrollDelta(), Vector2());
    EXPECT_EQ(in.touchCount(), 0);
    for (int b = 0; b < Input::kMouseButtons; ++b) {
      EXPECT_FALSE(in.GetMouseButton(b) || in.GetMouseButtonDown(b) || in.GetMouseButtonUp(b));
    }
  }
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
  Input& in = engine_.input();
  in.InjectTouch(3, {1, 1}, TouchPhase::Began);
  Frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.InjectTouch(3, {4, 5}, TouchPhase::Moved);
  Frame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vector2{3, 4}));
  in.InjectTouch(3, {4, 5}, TouchPhase::Ended);
  in.InjectTouch(9, {0, 0}, TouchPhase::Ended);  // never began: ignored
  Frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_THROW(in.GetTouch(0), std::out_of_range);
}

}  // namespace
}  // namespace hotshell::engine::testing
