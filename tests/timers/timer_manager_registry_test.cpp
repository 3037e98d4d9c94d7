// The static TimerManager operations act on the registry's instance.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "frame_clock.h"
#include "shell/single_manager.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

TEST(TimerManagerRegistryTest, StaticOperationsNeedTheRegistryAndMapTheirArguments) {
  EXPECT_EQ(TimerManager::Singleton(), nullptr);
  EXPECT_THROW(TimerManager::Register(3, nullptr, false), std::logic_error);

  testing::FrameClock f;
  SingleManager::Singleton()->Init();
  TimerManager* manager = TimerManager::Singleton();
  ASSERT_NE(manager, nullptr);

  auto countdown = TimerManager::Register(3, nullptr, true);
  EXPECT_EQ(countdown->Duration(), 3);
  EXPECT_EQ(countdown->BeginDate(), 0);
  EXPECT_NE(countdown->LineId(), 0u);
  auto msec = TimerManager::RegisterMsec(1500, nullptr);
  EXPECT_EQ(msec->Duration(), 1500);
  auto dates = TimerManager::Register(77, 110, 100, 160, nullptr, false);
  EXPECT_EQ(dates->Duration(), 60);
  EXPECT_EQ(dates->CurrentDate(), 110);
  EXPECT_EQ(dates->Countdown(), 50);
  EXPECT_EQ(TimerManager::GetTimerLine(77), dates);

  int beats = 0;
  uint64_t permanent = TimerManager::RegisterPermanent(60, [&] { ++beats; });
  EXPECT_EQ(beats, 1);
  EXPECT_EQ(TimerManager::GetTimerLine(permanent)->EndDate(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(manager->lines().size(), 4u);

  TimerManager::UnRegister(permanent);
  TimerManager::UnRegister(countdown);
  EXPECT_TRUE(TimerManager::GetTimerLine(permanent)->Destroyed());
  EXPECT_TRUE(countdown->Destroyed());
  TimerManager::Clear();
  EXPECT_TRUE(manager->lines().empty());
}

}  // namespace
}  // namespace hotshell
