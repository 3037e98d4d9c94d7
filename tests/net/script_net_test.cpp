// SocketClient, the message classes and the timers as script code sees them: a real module in
// the real runtime, the dev game server, and the engine on a manual clock.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/registry_module.h"
#include "support/game_server_process.h"
#include "shell/method_manager.h"
#include "net/socket_client.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/runtime/marshal.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using testing::GameServerProcess;

class ScriptNetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("script_net_test_" + std::to_string(::getpid()));
    testing::SetUpRegistryWithModule(root_, "9.9", "net_mod", HOTSHELL_NET_MOD);
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  void SetUp() override {
    engine.Tick();
    engine.time().SetMaximumDeltaTime(1000.0f);
    MethodManager::Singleton()->Init("net_mod", "1");
    TimerManager::Singleton()->ClearLines();
  }
  void TearDown() override { SocketClient::Singleton()->Destroy(); }

  // A static method of net_mod.Probe; a string result is returned as text, others as "".
  std::string Call(const char* method, void* arg = nullptr) {
    auto& d = *MethodManager::Singleton()->AppDomain();
    void* args[1] = {arg};
    MonoObject* r = d.Invoke(d.FindType("net_mod.Probe").FindMethod(method, arg ? 1 : 0), nullptr, arg ? args : nullptr);
    if (r == nullptr) return "";
    if (mono_object_get_class(r) == mono_get_string_class()) return runtime::ToUtf8(reinterpret_cast<MonoString*>(r));
    return runtime::Marshal<bool>::FromObject(r) ? "true" : "false";
  }
  MonoObject* Invoke(const char* method) {
    auto& d = *MethodManager::Singleton()->AppDomain();
    return d.Invoke(d.FindType("net_mod.Probe").FindMethod(method, 0), nullptr, nullptr);
  }
  void Frame(double seconds = 0.0) {
    clock->Advance(seconds);
    engine.Tick();
    TimerManager::Singleton()->Update();
    SocketClient::Singleton()->Update();
  }
  bool FramesUntilLog(const std::string& log) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Call("Log") != log && std::chrono::steady_clock::now() < deadline) Frame();
    return Call("Log") == log;
  }

  static inline fs::path root_;
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{clock};
};

TEST_F(ScriptNetTest, ScriptConnectsSendsMessagesAndReceivesAnswers) {
  GameServerProcess server;
  int32_t port = server.port();
  ASSERT_EQ(Call("Connect", &port), "true");
  EXPECT_EQ(Call("Log"), "");  // the success callback runs on a later frame
  Call("SendAuthAndCommand");
  EXPECT_TRUE(FramesUntilLog("connected|SCCOMMONMESSAGE:200,auth|SCCOMMONMESSAGE:200,changed,v2"));
  // origin 1, token "secret", version 3000000000, deviceId "d": 2 + 8 + 6 + 3 bytes.
  EXPECT_TRUE(server.WaitForLine("recv 1 19"));
  EXPECT_ANY_THROW(Call("SendNonMessage"));
  Call("Close");
  EXPECT_EQ(SocketClient::Singleton()->connected(), -1);
}

TEST_F(ScriptNetTest, MessagesAScriptKeepsStayIntactWhileReleasedOnesAreReused) {
  constexpr int kPushes = 20000;
  GameServerProcess server({"--flood", std::to_string(kPushes), "--quiet"});
  int32_t port = server.port();
  ASSERT_EQ(Call("ConnectKeeping", &port), "true");
  auto seen = [&] { return runtime::Marshal<int32_t>::FromObject(Invoke("Seen")); };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (seen() < kPushes && std::chrono::steady_clock::now() < deadline) Frame();
  ASSERT_EQ(seen(), kPushes);
  // Whatever was released by now goes back for reuse, and more frames arrive into it.
  Call("Collect");
  Frame();
  EXPECT_EQ(Call("KeptChanged"), "");
}

// The last push of a flood is the only one left of its batch of bodies, the batch still being
// filled when the connection closes; the bodies around it are released (some also finalized by the
// script's own request) and reused by a second flood.
TEST_F(ScriptNetTest, TheLastMessageKeptOutlivesItsConnectionAndTheBodiesAroundIt) {
  constexpr int kPushes = 5001;  // not a whole number of batches
  auto seen = [&] { return runtime::Marshal<int32_t>::FromObject(Invoke("Seen")); };
  for (int round = 0; round < 2; ++round) {
    GameServerProcess server({"--flood", std::to_string(kPushes), "--quiet"});
    int32_t port = server.port();
    ASSERT_EQ(Call("ConnectKeepingLast", &port), "true");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen() < kPushes && std::chrono::steady_clock::now() < deadline) Frame();
    ASSERT_EQ(seen(), kPushes);
    Call("Close");
    for (int i = 0; i < 2; ++i) {
      Call("Collect");
      Frame();
    }
    EXPECT_EQ(Call("LastText"), "{\"n\":5001}");
  }
}

TEST_F(ScriptNetTest, TextFormsAndAbsentStrings) {
  EXPECT_EQ(Call("Texts"),
            "code:200\nmsg:ok\ndata|messageId:HEART_BEAT\nmessage:\n|CSAuthMessage|True|messageId:PUSH\nmessage:\n"
            "SCPushMessage:\njsonStr:");
}

TEST_F(ScriptNetTest, ScriptTimeLineTicksWithTheSameObjectAndEnds) {
  Call("StartCountdown");
  for (int i = 0; i < 4; ++i) Frame(1.0);
  EXPECT_EQ(Call("Log"), "same,3,False|same,2,False|same,1,False|same,0,True");
}

TEST_F(ScriptNetTest, ScriptRemovesItsCallbackAndUnregisters) {
  Call("StartCountdown");
  Call("RemoveTick");
  Frame(1.0);
  EXPECT_EQ(Call("Log"), "same,3,False");
  Call("UnRegisterLine");
  Frame(0.1);
  EXPECT_TRUE(TimerManager::Singleton()->lines().empty());
}

}  // namespace
}  // namespace hotshell
