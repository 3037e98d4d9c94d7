#include <gtest/gtest.h>

#include "shell/client_message_dis_patcher.h"
#include "shell_test_support.h"

namespace hotshell::testing {
namespace {

class DisPatcherTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    object_ = engine_.CreateObject(host::HostBridge::ReceiverObjectName());
    dispatcher_ = object_->AddComponent<ClientMessageDisPatcher>();
  }
  // A listener that logs "<tag>:<message>".
  ClientMessageDisPatcher::Listener Listen(const std::string& tag) {
    return dispatcher_->AddListener([this, tag](const std::string& m) { calls_.push_back(tag + ":" + m); });
  }
  engine::SceneObject* object_ = nullptr;
  ClientMessageDisPatcher* dispatcher_ = nullptr;
};

TEST_F(DisPatcherTest, CreationAppliesDisplaySettingsAndStartsServices) {
  EXPECT_EQ(ClientMessageDisPatcher::Singleton(), dispatcher_);
  EXPECT_TRUE(object_->survivesSceneLoad());
  EXPECT_EQ(engine_.application().targetFrameRate(), 60);
  EXPECT_FALSE(engine_.screen().fullScreen());
  EXPECT_FALSE(engine_.statusBar().dimmed());
  EXPECT_EQ(engine_.statusBar().state(), engine::StatusBarState::Visible);
  EXPECT_TRUE(engine_.dispatcher().IsStarted());
}

TEST_F(DisPatcherTest, ListenerRemovingItselfMakesTheNextOneMissThatMessage) {
  auto a = std::make_shared<ClientMessageDisPatcher::Listener>();
  *a = dispatcher_->AddListener([this, a](const std::string& m) {
    calls_.push_back("a:" + m);
    dispatcher_->RemoveListener(*a);
  });
  Listen("b");
  Listen("c");
  dispatcher_->ClientCallBack("1");
  dispatcher_->ClientCallBack("2");
  EXPECT_EQ(calls_, (Log{"a:1", "c:1", "b:2", "c:2"}));
}

TEST_F(DisPatcherTest, FailingListenerStopsOnlyThatMessageAndNullEntriesAreSkipped) {
  Listen("a");
  dispatcher_->ClientCallBackAction().push_back(nullptr);
  bool fail = true;
  dispatcher_->AddListener([&fail](const std::string&) {
    if (fail) throw std::runtime_error("listener failed");
  });
  Listen("c");
  dispatcher_->ClientCallBack("1");
  fail = false;
  dispatcher_->ClientCallBack("2");
  EXPECT_EQ(calls_, (Log{"a:1", "a:2", "c:2"}));
}

TEST_F(DisPatcherTest, ApplicationEventsBecomeMessages) {
  Listen("l");
  engine_.PostApplicationFocus(false);
  engine_.PostApplicationFocus(true);
  engine_.PostApplicationPause(true);
  engine_.PostApplicationPause(false);
  Frame();
  engine_.Shutdown();
  EXPECT_EQ(calls_, (Log{R"(l:{"funName":"OnVisibleChange","isVisible":"0"})",
                         R"(l:{"funName":"OnVisibleChange","isVisible":"1"})",
                         R"(l:{"funName":"OnApplicationPause","bPause":"True"})",
                         R"(l:{"funName":"OnApplicationPause","bPause":"False"})",
                         R"(l:{"funName":"OnApplicationQuit"})"}));
}

TEST_F(DisPatcherTest, HostMessagesArriveThroughTheEngineOnTheNextFrame) {
  Listen("l");
  host_->Send(R"({"funName":"ForceInit","methodName":"m"})");
  EXPECT_TRUE(calls_.empty());
  Frame();
  EXPECT_EQ(calls_, (Log{R"(l:{"funName":"ForceInit","methodName":"m"})"}));
}

TEST_F(DisPatcherTest, DestructionClearsListenersAndSingleton) {
  auto kept = Listen("l");
  object_->Destroy();
  Frame();
  EXPECT_EQ(ClientMessageDisPatcher::Singleton(), nullptr);
  EXPECT_EQ(kept.use_count(), 1) << "the list no longer holds the listener";
}

}  // namespace
}  // namespace hotshell::testing
