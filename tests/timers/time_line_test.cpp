#include "timers/time_line.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "frame_clock.h"

namespace hotshell {
namespace {

using testing::FrameClock;

TEST(TimeLineTest, SecondModeTruncatesElapsedTime) {
  FrameClock f;
  TimeLine line(7, 100, 100, 10, false, false, nullptr);
  f.clock->Advance(0.999);
  f.engine.Tick();
  line.Update();
  EXPECT_EQ(line.CurrentDate(), 100);
  EXPECT_EQ(line.Countdown(), 10);
  EXPECT_EQ(line.Clockwise(), 0);
  f.clock->Advance(0.001);
  f.engine.Tick();
  line.Update();
  EXPECT_EQ(line.CurrentDate(), 101);
  EXPECT_EQ(line.Clockwise(), 1);
}

TEST(TimeLineTest, IntervalTicksFromPreviousTickAndEndsOnce) {
  FrameClock f;
  std::vector<int64_t> calls;
  auto line = f.manager.RegisterLine(1, 0, 0, 10, false, false,
                                     MakeTimeCallback([&](TimeLine& l) { calls.push_back(l.CurrentDate()); }));
  line->SetCallbackInterval(2);
  for (int i = 0; i < 24; ++i) f.Step(0.5);
  EXPECT_EQ(calls, (std::vector<int64_t>{0, 2, 4, 6, 8, 10}));
}

TEST(TimeLineTest, MissedTicksFollowOnePerFrame) {
  FrameClock f;
  int ticks = 0;
  auto line = f.manager.RegisterLine(1, 0, 0, 100, false, false, MakeTimeCallback([&](TimeLine&) { ++ticks; }));
  line->SetCallbackInterval(1);
  ticks = 0;
  f.Step(5.0);  // five ticks are due, one is made
  EXPECT_EQ(ticks, 1);
  for (int i = 0; i < 4; ++i) f.Step(0.01);
  EXPECT_EQ(ticks, 5);
  f.Step(0.01);
  EXPECT_EQ(ticks, 5);
}

TEST(TimeLineTest, NegativeIntervalMeansNoTicks) {
  FrameClock f;
  int calls = 0;
  auto line = f.manager.RegisterLine(1, 0, 0, 10, false, false, MakeTimeCallback([&](TimeLine&) { ++calls; }));
  line->SetCallbackInterval(-3);
  EXPECT_EQ(line->CallbackInterval(), 0);
  EXPECT_EQ(calls, 1);  // the set itself calls once
  for (int i = 0; i < 9; ++i) f.Step(1.0);
  EXPECT_EQ(calls, 1);
}

TEST(TimeLineTest, ScaledLineStandsStillAtTimeScaleZeroRealTimeLineGoesOn) {
  FrameClock f;
  int scaledCalls = 0, realCalls = 0;
  auto scaled = f.manager.RegisterLine(1, 0, 0, 4, false, false, MakeTimeCallback([&](TimeLine&) { ++scaledCalls; }));
  auto real = f.manager.RegisterLine(2, 0, 0, 4, true, false, MakeTimeCallback([&](TimeLine&) { ++realCalls; }));
  scaled->SetCallbackInterval(1);
  real->SetCallbackInterval(1);
  f.engine.time().SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) f.Step(0.5);
  EXPECT_EQ(scaled->CurrentDate(), 0);
  EXPECT_FALSE(scaled->IsEnd());
  EXPECT_EQ(scaledCalls, 1);  // only the call made by setting the interval
  EXPECT_TRUE(real->IsEnd());
  EXPECT_EQ(realCalls, 1 + 3 + 1);  // set, ticks at 1, 2, 3, end at 4
}

TEST(TimeLineTest, PausedLineKeepsItsDateAndResumesFromIt) {
  FrameClock f;
  auto line = f.manager.RegisterLine(1, 50, 50, 100, false, false, nullptr);
  f.Step(3.0);
  EXPECT_EQ(line->CurrentDate(), 53);
  line->Pause();
  for (int i = 0; i < 5; ++i) f.Step(1.0);
  EXPECT_EQ(line->CurrentDate(), 53);
  line->Resume();
  f.Step(2.0);
  EXPECT_EQ(line->CurrentDate(), 55);
}

TEST(TimeLineTest, SettingCurrentDateReanchorsAndResetRestartsTicks) {
  FrameClock f;
  int calls = 0;
  auto line = f.manager.RegisterLine(1, 0, 0, 100, false, false, MakeTimeCallback([&](TimeLine&) { ++calls; }));
  f.Step(5.0);
  line->SetCurrentDate(20);
  EXPECT_EQ(line->CurrentDate(), 20);
  f.Step(1.0);
  EXPECT_EQ(line->CurrentDate(), 21);
  line->Pause();
  line->Reset();
  EXPECT_FALSE(line->IsPaused());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(line->CurrentDate(), 20);
}

TEST(TimeLineTest, RemoveCallbackRemovesExactlyTheOneAdded) {
  FrameClock f;
  std::vector<char> calls;
  TimeCallback a = MakeTimeCallback([&](TimeLine&) { calls.push_back('a'); });
  TimeCallback b = MakeTimeCallback([&](TimeLine&) { calls.push_back('b'); });
  TimeLine line(1, 0, 0, 10, false, false, a);
  line.AddCallback(b);
  line.AddCallback(a);
  line.RemoveCallback(a);  // the last occurrence goes
  line.Reset();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));
  line.RemoveCallback(MakeTimeCallback([](TimeLine&) {}));  // never added: nothing changes
  EXPECT_EQ(line.CallbackCount(), 2u);
}

TEST(TimeLineTest, CallbackThatRemovesItselfDoesNotChangeTheListBeingInvoked) {
  FrameClock f;
  std::vector<char> calls;
  TimeLine line(1, 0, 0, 10, false, false, nullptr);
  TimeCallback b = MakeTimeCallback([&](TimeLine&) { calls.push_back('b'); });
  TimeCallback a;
  a = MakeTimeCallback([&](TimeLine& l) {
    calls.push_back('a');
    l.RemoveCallback(a);
  });
  line.AddCallback(a);
  line.AddCallback(b);
  line.Reset();
  line.Reset();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'b'}));
}

// A line's only callback is kept without a list; changing the callbacks from inside it must
// neither free it while it runs (nothing else holds it here) nor run what it adds at once.
TEST(TimeLineTest, OnlyCallbackThatChangesTheCallbacksWhileRunning) {
  FrameClock f;
  std::vector<char> calls;
  TimeLine line(1, 0, 0, 10, false, false, nullptr);
  line.AddCallback(MakeTimeCallback([&](TimeLine& l) {
    l.ClearCallbacks();
    calls.push_back('a');  // after its own function was dropped from the line
    l.AddCallback(MakeTimeCallback([&](TimeLine&) { calls.push_back('b'); }));
  }));
  ASSERT_EQ(line.Callbacks()->size(), 1u);
  line.Reset();
  EXPECT_EQ(calls, std::vector<char>{'a'});
  line.Reset();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));
  EXPECT_EQ(line.CallbackCount(), 1u);
}

TEST(TimeLineTest, ThrowingCallbackIsCaughtAndTheLineGoesOn) {
  FrameClock f;
  int calls = 0;
  auto line = f.manager.RegisterLine(1, 0, 0, 3, false, false, MakeTimeCallback([&](TimeLine&) {
                                       ++calls;
                                       throw std::runtime_error("script failure");
                                     }));
  line->SetCallbackInterval(1);
  for (int i = 0; i < 4; ++i) f.Step(1.0);
  EXPECT_EQ(calls, 1 + 2 + 1);  // set, ticks at 1 and 2, end at 3
  EXPECT_TRUE(line->IsEnd());
}

}  // namespace
}  // namespace hotshell
