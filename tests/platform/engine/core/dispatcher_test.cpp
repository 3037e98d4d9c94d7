#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "recorder.h"

namespace hotshell::engine::testing {
namespace {

using DispatcherTest = EngineTest;

TEST_F(DispatcherTest, ActionsFromOtherThreadsRunInOrderOnTheLoop) {
  std::vector<int> ran;
  std::thread worker([this, &ran] {
    for (int i = 0; i < 100; ++i) engine_.dispatcher().Enqueue([&ran, i] { ran.push_back(i); });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(MainThreadDispatcher::Current(), &engine_.dispatcher());
  Frame();
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
}

TEST_F(DispatcherTest, RequeueWaitsForNextFrameAndFailureDoesNotStopOthers) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    engine_.dispatcher().Enqueue(again);
  };
  engine_.dispatcher().Enqueue([] { throw std::runtime_error("action failed"); });
  engine_.dispatcher().Enqueue(again);
  Frame();
  EXPECT_EQ(runs, 1);
  Frame();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(engine_.dispatcher().Pending(), 1u);
}

// Threads other than the main one post through PostToCurrent: it queues on the current engine,
// and refuses once that engine's destruction has begun, so nothing is posted into a dispatcher
// that is being destroyed (the finalizer thread then frees what it wanted to post directly).
TEST(DispatcherPostTest, PostToCurrentQueuesOnTheLiveEngineAndRefusesADyingOne) {
  struct PostsWhileDestroyed : Component {
    std::string TypeName() const override { return "PostsWhileDestroyed"; }
    void OnDestroy() override {
      std::thread([this] { *posted = MainThreadDispatcher::PostToCurrent([] {}); }).join();
    }
    bool* posted = nullptr;
  };
  EXPECT_FALSE(MainThreadDispatcher::PostToCurrent([] {}));  // no engine
  bool postedDuringDestruction = true;
  {
    Engine engine(std::make_shared<ManualClock>());
    int ran = 0;
    std::thread([&] { EXPECT_TRUE(MainThreadDispatcher::PostToCurrent([&] { ++ran; })); }).join();
    engine.Tick();
    EXPECT_EQ(ran, 1);
    engine.CreateObject("probe")->AddComponent<PostsWhileDestroyed>()->posted = &postedDuringDestruction;
  }
  EXPECT_FALSE(postedDuringDestruction);
  EXPECT_FALSE(MainThreadDispatcher::PostToCurrent([] {}));
}

}  // namespace
}  // namespace hotshell::engine::testing
