// The main-thread guard at a manager's public entry point: debug builds stop a call from another
// thread once the engine has bound its main thread; before that, and in release builds, the call
// runs.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

TEST(MainThreadCheckDeathTest, AManagerCalledOffTheMainThread) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  TimerManager timers;
  engine::MainThread::Unbind();
  std::thread([&timers] { timers.Update(); }).join();  // no main thread bound: runs

  auto offTheMainThread = [&timers] {
    engine::Engine engine(std::make_shared<engine::ManualClock>());  // binds this thread
    std::thread([&timers] { timers.Update(); }).join();
  };
#ifndef NDEBUG
  EXPECT_DEATH(offTheMainThread(), "TimerManager::Update called off the main thread");
#else
  offTheMainThread();
#endif
  engine::MainThread::Unbind();
}

}  // namespace
}  // namespace hotshell
