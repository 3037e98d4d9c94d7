// The main thread's synchronization context: code after `await`, Task continuations and work
// handed over by other threads run on the main loop, through the engine's dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine_api_test_support.h"
#include "hotfix/bridge/bridge_test_support.h"
#include "hotfix/main_thread_context.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"

namespace hotshell {
namespace {

using namespace std::chrono_literals;

// Atomic so that the handler may run on whichever thread logs the failure.
std::atomic<int> g_async_failures{0};
void CountAsyncFailures(std::string_view condition, std::string_view, engine::LogType type) {
  if (type == engine::LogType::Exception && condition.find("async failure") != std::string_view::npos) ++g_async_failures;
}

// Empty pieces are skipped, so a trailing separator adds no entry: "a;b;" gives "a" and "b".
std::vector<std::string> Split(const std::string& notes) {
  std::vector<std::string> out;
  std::stringstream in(notes);
  for (std::string item; std::getline(in, item, ';');) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

class MainThreadContextTest : public ::testing::Test {
 protected:
  // The engine is a member and so is built before SetUp runs; it already exists when the domain's
  // context is installed.
  void SetUp() override {
    engine::MainThread::Bind();
    domain_ = testing::NewEngineApiDomain();
  }
  // Frames until `done`, waiting (bounded) for work from other threads between frames.
  template <typename Done>
  void RunUntil(Done done) {
    // The bound is 300 frames: up to 15 s of waiting (300 x 50 ms) and 5 s of game time. A
    // condition that never holds ends the loop, and the caller's checks then fail.
    for (int i = 0; i < 300 && !done(); ++i) {
      engine_.dispatcher().WaitForPending(50ms);
      clock_->Advance(1.0 / 60);
      engine_.Tick();
    }
  }
  // Declaration order matters: the engine is built from the clock, and the domain, declared last,
  // is destroyed first.
  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_{clock_};
  std::shared_ptr<runtime::ScriptDomain> domain_;
};

TEST_F(MainThreadContextTest, CodeAfterAwaitAndEnqueuedWorkRunOnTheMainLoop) {
  g_async_failures = 0;
  engine::Console::ThreadedMessages().Add(&CountAsyncFailures);
  testing::CallStatic(*domain_, "engine_api.AsyncFixture", "Start");
  std::vector<std::string> notes;
  // The notes and the logged failure may arrive in different frames, so the wait needs both.
  RunUntil([&] {
    notes = Split(testing::CallStaticString(*domain_, "engine_api.AsyncFixture", "Notes"));
    return notes.size() >= 4 && g_async_failures > 0;
  });
  engine::Console::ThreadedMessages().Remove(&CountAsyncFailures);
  // Several threads race to add notes, so only the set is compared, not the order.
  std::sort(notes.begin(), notes.end());
  EXPECT_EQ(notes, (std::vector<std::string>{"delay@main", "enqueued@main", "thread@other", "worker42@main"}));
  EXPECT_EQ(g_async_failures, 1) << "the failure after an await is logged once";
}

TEST_F(MainThreadContextTest, WorkQueuedForADomainThatIsGoneIsDropped) {
  testing::CallStatic(*domain_, "engine_api.AsyncFixture", "EnqueueNote");
  EXPECT_EQ(engine_.dispatcher().Pending(), 1u);
  std::weak_ptr<runtime::ScriptDomain> weak = domain_;
  // The weak pointer can expire only if neither the queued work, the context nor the class factory
  // owns the domain.
  domain_.reset();
  ASSERT_TRUE(weak.expired());
  clock_->Advance(1.0 / 60);
  engine_.Tick();  // the drain finds no domain and does nothing
  EXPECT_EQ(engine_.dispatcher().Pending(), 0u);
}

}  // namespace
}  // namespace hotshell
