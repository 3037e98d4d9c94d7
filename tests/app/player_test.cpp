#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "app/player.h"
#include "app/transcript.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/native_interface.h"

namespace hotshell::app {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("player_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PlayerTest, RunsScenesAndWritesTheTranscriptInOrder) {
  PlayerOptions options;
  options.dataDir = (dir_ / "data").string();
  options.frames = 3;
  options.module = "mira_trail";
  options.sends = {R"({"funName":"Ping"})"};
  options.sendAtStart = true;
  options.transcript = (dir_ / "t.jsonl").string();
  options.hostAnswers["GetResourceUrl"] = "http://127.0.0.1:8080/";
  Player player(options, std::make_shared<engine::ManualClock>());
  player.Setup();
  player.Start();
  // Stands in for the update flow: asks the host for the content address on "ForceInit".
  std::vector<std::string> received;
  ClientMessageDisPatcher::Singleton()->AddListener([&received](const std::string& m) {
    received.push_back(m);
    if (m.find("ForceInit") != std::string::npos) NativeInterface::CallClientFunc("GetResourceUrl", "mira_trail", {});
  });
  EXPECT_EQ(player.engine().scenes().activeSceneName(), "_Prepare");
  EXPECT_EQ(player.RunLoop(), 3);
  player.engine().scenes().LoadSceneImmediately("Start");
  EXPECT_NE(player.engine().FindObjectByName("ClientApp"), nullptr);
  EXPECT_NE(player.engine().FindObjectByName(host::HostBridge::ReceiverObjectName()), nullptr)
      << "the dispatcher survives the scene load";
  player.Cleanup();

  EXPECT_EQ(received, (std::vector<std::string>{R"({"funName":"ForceInit","methodName":"mira_trail"})",
                                                R"({"funName":"Ping"})", R"({"funName":"OnApplicationQuit"})"}));
  EXPECT_EQ(ReadLines(dir_ / "t.jsonl"),
            (std::vector<std::string>{
                R"({"to":"shell","message":"{\"funName\":\"ForceInit\",\"methodName\":\"mira_trail\"}"})",
                R"({"to":"shell","message":"{\"funName\":\"Ping\"}"})",
                // The update flow (GamePrepare, the first listener): no configuration entry for
                // the module here, so it reports url_error after asking for the content address.
                R"({"to":"host","message":"unity://method/GetResourceUrl?methodName==mira_trail","answer":"http://127.0.0.1:8080/"})",
                R"({"to":"host","message":"unity://method/OnUnityInitFailed?methodName==mira_trail&&reason==url_error ","answer":""})",
                R"({"to":"host","message":"unity://method/GetResourceUrl?methodName==mira_trail","answer":"http://127.0.0.1:8080/"})",
            }));
}

TEST_F(PlayerTest, JniHostCarriesBothDirectionsThroughTheJavaActivity) {
  PlayerOptions options;
  options.dataDir = (dir_ / "data").string();
  options.host = HostKind::Jni;
  options.frames = 2;
  options.sends = {R"({"funName":"Ping"})"};
  options.transcript = (dir_ / "jni.jsonl").string();
  options.hostAnswers["GetResourceUrl"] = "http://127.0.0.1:8080/";
  Player player(options, std::make_shared<engine::ManualClock>());
  player.Setup();
  player.Start();
  std::string answer;
  ClientMessageDisPatcher::Singleton()->AddListener([&answer](const std::string&) {
    answer = NativeInterface::CallClientFunc("GetResourceUrl", "m", {});
  });
  player.RunLoop();
  player.Cleanup();
  EXPECT_EQ(answer, "http://127.0.0.1:8080/");
  auto lines = ReadLines(dir_ / "jni.jsonl");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"to":"shell","message":"{\"funName\":\"Ping\"}"})");
  EXPECT_EQ(lines[1], R"({"to":"host","message":"unity://method/GetResourceUrl?methodName==m","answer":"http://127.0.0.1:8080/"})");
}

// The player's scenes hold the UI event system and the scripted input reaches the application
// hooks; the Java activity's lifecycle reaches the dispatcher's listeners as their messages.
TEST_F(PlayerTest, ApplicationPauseAndFocusReachTheListenersFromInputAndTheJavaActivity) {
  std::string error;
  auto parsed = ParsePlayerOptions({"--host", "jni", "--frames", "8", "--input", "pause @3; resume @4"}, &error);
  ASSERT_TRUE(parsed) << error;
  PlayerOptions options = *parsed;
  options.dataDir = (dir_ / "data").string();
  auto clock = std::make_shared<engine::ManualClock>();
  Player player(options, clock);
  player.Setup();
  player.Start();
  EXPECT_NE(player.engine().FindObjectByName("EventSystem"), nullptr);
  std::vector<std::string> received;
  ClientMessageDisPatcher::Singleton()->AddListener([&received](const std::string& m) { received.push_back(m); });
  for (int i = 0; i < 5; ++i) {
    clock->Advance(1.0 / 60);
    player.engine().Tick();
  }
  host::JniHost activity;
  activity.ActivityLifecycle(host::JniHost::ActivityEvent::kFocusLost);
  activity.ActivityLifecycle(host::JniHost::ActivityEvent::kPause);
  activity.ActivityLifecycle(host::JniHost::ActivityEvent::kResume);
  activity.ActivityLifecycle(host::JniHost::ActivityEvent::kFocusGained);
  player.engine().Tick();
  player.engine().scenes().LoadSceneImmediately("Start");
  EXPECT_NE(player.engine().FindObjectByName("EventSystem"), nullptr) << "survives the scene load";
  player.Cleanup();
  EXPECT_EQ(received, (std::vector<std::string>{
                          R"({"funName":"OnApplicationPause","bPause":"True"})",
                          R"({"funName":"OnApplicationPause","bPause":"False"})",
                          R"({"funName":"OnVisibleChange","isVisible":"0"})",
                          R"({"funName":"OnApplicationPause","bPause":"True"})",
                          R"({"funName":"OnApplicationPause","bPause":"False"})",
                          R"({"funName":"OnVisibleChange","isVisible":"1"})",
                          R"({"funName":"OnApplicationQuit"})",
                      }));
}

TEST(TranscriptTest, HostCallWithoutAnswerIsNull) {
  EXPECT_EQ(Transcript::Line({host::HostTraffic::Direction::ToHost, "unity://method/F?methodName==m", std::nullopt}),
            R"({"to":"host","message":"unity://method/F?methodName==m","answer":null})");
  EXPECT_THROW(Transcript("/nonexistent-dir/t.jsonl"), std::runtime_error);
}

// The real executable: exit codes as scripts see them.
TEST(PlayerBinaryTest, ExitCodes) {
  struct Case {
    std::string args;
    int code;
  } cases[] = {{"--help", 0}, {"--bogus", 2}, {"--frames -3", 2}, {"--host=jni --host=desktop", 2},
               {"--screenshot shot.png", 2}};  // a screenshot needs --frames N
  for (const auto& c : cases) {
    const std::string command = std::string("timeout 30 ") + HOTSHELL_PLAYER_BINARY + " " + c.args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << command;
  }
}

}  // namespace
}  // namespace hotshell::app
