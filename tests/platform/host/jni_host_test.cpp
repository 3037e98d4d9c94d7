#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/engine.h"
#include "platform/host/host_bridge.h"
#include "platform/host/jni_host.h"

#include "platform/host/client_call_back_receiver.h"

namespace hotshell::host {
namespace {

using Receiver = testing::ClientCallBackReceiver;

class JniHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { JniHost::StartVm(); }
  void SetUp() override { host_.InstallActivity(); }
  void TearDown() override { host_.UninstallActivity(); }
  JniHost host_;
};

TEST_F(JniHostTest, CallsRunningActivityAndGetsItsAnswer) {
  ASSERT_TRUE(JniHost::VmRunning());
  host_.SetActivityAnswer("GetResourceUrl", "http://127.0.0.1:8080/content");
  EXPECT_EQ(host_.ReceiveFromU3d("unity://method/GetResourceUrl?methodName==m"), "http://127.0.0.1:8080/content");
  EXPECT_EQ(host_.ReceiveFromU3d("unity://method/Other?methodName==m"), "");
  EXPECT_EQ(host_.ActivityReceived(),
            (std::vector<std::string>{"unity://method/GetResourceUrl?methodName==m", "unity://method/Other?methodName==m"}));
}

TEST_F(JniHostTest, TextSurvivesTheJavaRoundTrip) {
  const std::string text = "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80";  // é, a CJK ideograph, an emoji
  host_.SetActivityAnswer("Echo", text);
  const std::string message = "unity://method/Echo?methodName==" + text;
  EXPECT_EQ(host_.ReceiveFromU3d(message), text);
  EXPECT_EQ(host_.ActivityReceived().back(), message);
}

TEST_F(JniHostTest, NoRunningActivityYieldsNothing) {
  host_.UninstallActivity();
  EXPECT_EQ(host_.ReceiveFromU3d("unity://method/F?methodName==m"), std::nullopt);
}

TEST_F(JniHostTest, MissingClassAndJavaExceptionsAreHostErrors) {
  JniHost missing("com/hotshell/host/NoSuchActivity");
  try {
    missing.ReceiveFromU3d("unity://method/F?methodName==m");
    FAIL() << "a missing class must fail";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchActivity"), std::string::npos) << e.what();
  }
  try {
    host_.ReceiveFromU3d("unity://method/HostFailure?methodName==m");
    FAIL() << "a Java exception must fail";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("IllegalStateException"), std::string::npos) << e.what();
  }
  // The VM is still usable afterwards.
  EXPECT_EQ(host_.ReceiveFromU3d("unity://method/F?methodName==m"), "");
}

TEST_F(JniHostTest, ActivityMessagesReachTheShellThroughTheNativeMethod) {
  engine::Engine engine(std::make_shared<engine::ManualClock>());
  auto* receiver = engine.CreateObject("Receiver")->AddComponent<Receiver>();
  host_.ActivitySendToShell("Receiver", R"({"funName":"ForceInit","methodName":"m"})");
  engine.Tick();
  EXPECT_EQ(receiver->got, (std::vector<std::string>{R"({"funName":"ForceInit","methodName":"m"})"}));
}

TEST_F(JniHostTest, ActivityLifecycleRaisesTheApplicationPauseAndFocusInOrder) {
  engine::Engine engine(std::make_shared<engine::ManualClock>());
  auto* receiver = engine.CreateObject("Receiver")->AddComponent<Receiver>();
  engine.Tick();  // started
  using E = JniHost::ActivityEvent;
  for (E event : {E::kFocusLost, E::kPause, E::kResume, E::kFocusGained}) host_.ActivityLifecycle(event);
  EXPECT_TRUE(receiver->application.empty()) << "raised in the next frame, not on the Java thread";
  engine.Tick();
  EXPECT_EQ(receiver->application, (std::vector<std::string>{"focus 0", "pause 1", "pause 0", "focus 1"}));
}

TEST_F(JniHostTest, WorksFromAnotherThread) {
  host_.SetActivityAnswer("F", "ok");
  std::optional<std::string> answer;
  std::thread worker([&] { answer = host_.ReceiveFromU3d("unity://method/F?methodName==m"); });
  worker.join();
  EXPECT_EQ(answer, "ok");
}

}  // namespace
}  // namespace hotshell::host
