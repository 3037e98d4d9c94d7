#include <gtest/gtest.h>

#include "shell/singleton_mono.h"
#include "shell_test_support.h"

namespace hotshell::testing {
namespace {

// Each case uses its own T: the statics are per T and last for the process.
struct FirstOfTwo : SingletonMono<FirstOfTwo> {};
struct Created : SingletonMono<Created> {};
struct Destroyed : SingletonMono<Destroyed> {};
struct Forced : SingletonMono<Forced> {};
struct Dying : SingletonMono<Dying> {};
struct Counting : SingletonMono<Counting> {
  int inits = 0;
  void Init() override {
    ++inits;
    SingletonMono<Counting>::Init();
  }
};

using SingletonMonoTest = ShellTest;

TEST_F(SingletonMonoTest, TwoComponentsKeepTheFirstAndDestroyTheOtherObject) {
  auto* first = engine_.CreateObject("one")->AddComponent<FirstOfTwo>();
  engine::SceneObject* other = engine_.CreateObject("two");
  other->AddComponent<FirstOfTwo>();
  EXPECT_EQ(FirstOfTwo::Singleton(), first);
  EXPECT_TRUE(other->isDestroyed());
  EXPECT_TRUE(first->gameObject()->survivesSceneLoad());
  EXPECT_EQ(first->cachedGameObject(), first->gameObject());
}

TEST_F(SingletonMonoTest, CreatesAnObjectNamedAfterTheTypeAndInitsOnce) {
  Created* made = Created::Singleton();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "Created");
  EXPECT_EQ(Created::Singleton(), made);
  EXPECT_TRUE(made->isInitialized());

  Counting* counting = Counting::Singleton();
  Counting::Singleton();
  EXPECT_EQ(counting->inits, 1);
}

TEST_F(SingletonMonoTest, AfterDestructionWarnsAndYieldsNothingForGood) {
  Destroyed* live = Destroyed::Singleton();
  live->gameObject()->Destroy();
  Frame();
  engine_.CreateObject("again")->AddComponent<Destroyed>();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Destroyed::Singleton(), nullptr);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[SingletonPattern] Destroyed instance is already destroyed."), std::string::npos) << out;
}

TEST_F(SingletonMonoTest, ForceDestroyLetsTheNextReadMakeANewInstance) {
  Forced* first = Forced::Singleton();
  first->ForceDestroy();
  Frame();
  Forced* second = Forced::Singleton();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->gameObject()->isDestroyed());
}

TEST_F(SingletonMonoTest, InstanceWhoseObjectIsBeingDestroyedCountsAsAbsent) {
  Dying* first = Dying::Singleton();
  first->gameObject()->Destroy();
  Dying* second = Dying::Singleton();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  Frame();
  EXPECT_EQ(Dying::Singleton(), second) << "the replaced instance's destruction does not end the singleton";
}

}  // namespace
}  // namespace hotshell::testing
