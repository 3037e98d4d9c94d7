#include "timers/timer_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

#include "frame_clock.h"

namespace hotshell {
namespace {

using testing::FrameClock;

struct CountdownCase {
  const char* name;
  bool useMillisecond;
  int64_t duration;
  double frame;       // seconds per frame
  int endFrame;       // frame (1-based) in which the end callback is made
};

std::ostream& operator<<(std::ostream& os, const CountdownCase& c) { return os << c.name; }

class CountdownTest : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountdownTest, EndsOnceInTheFirstFrameThatReachesTheEndAndLeavesOneFrameLater) {
  const CountdownCase& c = GetParam();
  FrameClock f;
  std::vector<int> endFrames;
  int frame = 0;
  auto line = f.manager.RegisterLine(0, 0, 0, c.duration, false, c.useMillisecond, MakeTimeCallback([&](TimeLine& l) {
                                       EXPECT_TRUE(l.IsEnd());
                                       EXPECT_EQ(l.Countdown(), 0);
                                       EXPECT_EQ(l.Clockwise(), l.Duration());
                                       endFrames.push_back(frame);
                                     }));
  EXPECT_NE(line->LineId(), 0u);
  for (frame = 1; frame <= c.endFrame; ++frame) f.Step(c.frame);
  EXPECT_EQ(endFrames, std::vector<int>{c.endFrame});
  ASSERT_EQ(f.manager.lines().size(), 1u);  // still listed in its end frame
  f.Step(c.frame);
  EXPECT_TRUE(f.manager.lines().empty());
  EXPECT_EQ(endFrames.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Units, CountdownTest,
    ::testing::Values(CountdownCase{"Seconds", false, 3, 0.25, 12}, CountdownCase{"SecondsJustShort", false, 3, 0.7, 5},
                      CountdownCase{"Milliseconds", true, 1500, 0.1, 15},
                      CountdownCase{"MillisecondsOddFrames", true, 1500, 0.4, 4}),
    [](const ::testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

TEST(TimerManagerTest, PermanentLineTicksAtOnceThenEveryIntervalAndNeverEnds) {
  FrameClock f;
  std::vector<double> at;
  uint64_t id = f.manager.RegisterPermanentLine(60, [&] { at.push_back(f.engine.time().time()); });
  ASSERT_EQ(at.size(), 1u);
  for (int i = 0; i < 200; ++i) f.Step(1.0);
  EXPECT_EQ(at, (std::vector<double>{0, 60, 120, 180}));
  auto line = f.manager.FindLine(id);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->IsEnd());
  EXPECT_FALSE(line->IsPaused());
}

TEST(TimerManagerTest, DuplicateIdReturnsTheRegisteredLineUnchanged) {
  FrameClock f;
  auto first = f.manager.RegisterLine(42, 0, 0, 10, false, false, MakeTimeCallback([](TimeLine&) {}));
  auto again = f.manager.RegisterLine(42, 5, 5, 99, true, true, MakeTimeCallback([](TimeLine&) {}));
  EXPECT_EQ(first, again);
  EXPECT_EQ(again->Duration(), 10);
  EXPECT_EQ(again->CallbackCount(), 1u);
  EXPECT_EQ(f.manager.lines().size(), 1u);
}

TEST(TimerManagerTest, UnRegisterRemovesWithoutEndCallback) {
  FrameClock f;
  int calls = 0;
  auto line = f.manager.RegisterLine(5, 0, 0, 2, false, false, MakeTimeCallback([&](TimeLine&) { ++calls; }));
  f.manager.UnRegisterLine(uint64_t{5});
  EXPECT_TRUE(line->Destroyed());
  EXPECT_EQ(f.manager.FindLine(5), line);  // still found until the next update removes it
  f.Step(3.0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(f.manager.FindLine(5), nullptr);
  // Unknown ids and lines that are not registered are ignored.
  f.manager.UnRegisterLine(uint64_t{12345});
  auto stray = std::make_shared<TimeLine>(6, 0, 0, 2, false, false, nullptr);
  f.manager.UnRegisterLine(stray);
  EXPECT_FALSE(stray->Destroyed());
}

TEST(TimerManagerTest, LinesAddedByCallbacksWaitForTheNextFrameAndClearDropsAll) {
  FrameClock f;
  std::vector<int> order;
  f.manager.RegisterLine(1, 0, 0, 1, false, false, MakeTimeCallback([&](TimeLine&) {
                           order.push_back(1);
                           f.manager.RegisterLine(2, 0, 0, 0, false, false,
                                                  MakeTimeCallback([&](TimeLine&) { order.push_back(2); }));
                         }));
  f.Step(1.0);
  EXPECT_EQ(order, std::vector<int>{1});
  f.Step(0.1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  f.manager.RegisterLine(3, 0, 0, 1, false, false, MakeTimeCallback([&](TimeLine&) { order.push_back(3); }));
  f.manager.ClearLines();
  f.Step(2.0);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(TimerManagerTest, CallbackThatClearsTheListDuringTheWalk) {
  FrameClock f;
  int survivorCalls = 0;
  f.manager.RegisterLine(1, 0, 0, 100, false, false, MakeTimeCallback([&](TimeLine&) { ++survivorCalls; }));
  f.manager.RegisterLine(2, 0, 0, 1, false, false, MakeTimeCallback([&](TimeLine&) { f.manager.ClearLines(); }));
  f.Step(1.0);
  f.Step(1.0);
  EXPECT_TRUE(f.manager.lines().empty());
  EXPECT_EQ(survivorCalls, 0);
}

// Lines that share an id (registered as objects) and a line that is in the list twice: lookups
// find the first one still in the list, in registration order, as the list itself would; and
// every removal path (end, unregister, a frame that drops many at once, clear) leaves the
// remaining lines in their order and findable.
TEST(TimerManagerTest, LookupsFollowTheListThroughEveryRemoval) {
  FrameClock f;
  auto shortLine = std::make_shared<TimeLine>(7, 0, 0, 1, false, false, nullptr);
  auto longLine = std::make_shared<TimeLine>(7, 0, 0, 100, false, false, nullptr);
  auto twice = std::make_shared<TimeLine>(8, 0, 0, 100, false, false, nullptr);
  f.manager.AddLine(shortLine);
  f.manager.AddLine(longLine);
  f.manager.AddLine(twice);
  f.manager.AddLine(twice);
  std::vector<std::shared_ptr<TimeLine>> many;
  for (uint64_t id = 100; id < 200; ++id) many.push_back(f.manager.RegisterLine(id, 0, 0, 100, false, false, nullptr));
  EXPECT_EQ(f.manager.FindLine(7), shortLine);

  f.Step(1.0);  // shortLine ends
  f.Step(0.1);  // and leaves
  EXPECT_EQ(f.manager.FindLine(7), longLine);

  // Every other one of the many leaves in one frame; the rest keep their order and ids.
  for (size_t i = 0; i < many.size(); i += 2) f.manager.UnRegisterLine(many[i]);
  f.Step(0.1);
  std::vector<std::shared_ptr<TimeLine>> expected = {longLine, twice, twice};
  for (size_t i = 1; i < many.size(); i += 2) expected.push_back(many[i]);
  EXPECT_EQ(f.manager.lines(), expected);
  for (size_t i = 0; i < many.size(); ++i) {
    EXPECT_EQ(f.manager.FindLine(many[i]->LineId()), i % 2 ? many[i] : nullptr) << i;
  }

  // A line in the list twice stays registered until both entries are gone.
  f.manager.UnRegisterLine(twice);
  EXPECT_EQ(f.manager.FindLine(8), twice);
  f.Step(0.1);
  EXPECT_EQ(f.manager.FindLine(8), nullptr);
  auto again = f.manager.RegisterLine(8, 0, 0, 5, false, false, nullptr);
  EXPECT_NE(again, twice);
  EXPECT_EQ(f.manager.FindLine(8), again);

  f.manager.ClearLines();
  EXPECT_EQ(f.manager.FindLine(7), nullptr);
  f.manager.UnRegisterLine(longLine);
  EXPECT_FALSE(longLine->Destroyed());
}

// A line records its listing itself, so a second manager may not list it too; once the first lets
// it go, the second may.
TEST(TimerManagerTest, ALineIsListedByOneManagerAtATime) {
  FrameClock f;
  TimerManager other;
  auto line = f.manager.RegisterLine(9, 0, 0, 100, false, false, nullptr);
  EXPECT_THROW(other.AddLine(line), std::invalid_argument);
  EXPECT_TRUE(other.lines().empty());
  other.UnRegisterLine(line);
  EXPECT_FALSE(line->Destroyed());
  f.manager.ClearLines();
  other.AddLine(line);
  EXPECT_EQ(other.FindLine(9), line);
  EXPECT_EQ(f.manager.FindLine(9), nullptr);
}

}  // namespace
}  // namespace hotshell
