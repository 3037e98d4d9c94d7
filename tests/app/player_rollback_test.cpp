// A failing module update through the real player, against nginx: the fixture module "upd" in
// variants that fail in Start or end the process there (tests/shell/update/fixtures/RollModule.cs).
// What the player shows is what a developer reads: the summary, the transcript of host calls, the
// exit code and the stored records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/command_run.h"
#include "support/files.h"
#include "support/nginx_server.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using testing::CommandRun;
using testing::RunCommand;

class PlayerRollbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
    root_ = fs::path(::testing::TempDir()) / ("player_rollback_" + std::to_string(::getpid()));
    Fresh();
  }
  void TearDown() override {
    nginx_.reset();
    fs::remove_all(root_);
  }
  // A clean data directory and content tree, served by a new nginx.
  void Fresh() {
    nginx_.reset();
    fs::remove_all(root_);
    fs::create_directories(root_ / "content");
    testing::WriteText(root_ / "assets" / "Config" / "game.xml",
                       "<game><methods><method name=\"upd\" version=\"1.0\"/></methods></game>");
    nginx_ = std::make_unique<testing::NginxServer>(root_ / "nginx", root_ / "content");
  }
  void Pack(const std::string& variant, const std::string& version) {
    const CommandRun run = RunCommand(std::string(HOTSHELL_PACK_BINARY) + " --module " + HOTSHELL_ROLL_DIR + "/" +
                                      variant + "/upd.dll --name upd --client 1.0 --version " + version + " --out " +
                                      (root_ / "content").string() + " 2>&1");
    ASSERT_EQ(run.code, 0) << run.output;
  }
  CommandRun Play(const std::string& extra) {
    return RunCommand("timeout 60 " + std::string(HOTSHELL_PLAYER_BINARY) + " --content " + nginx_->BaseUrl() +
                      " --module upd --assets " + (root_ / "assets").string() + " --data " +
                      (root_ / "data").string() + " --frames 30 --transcript " + Transcript().string() + " " +
                      extra + " 2>&1");
  }
  fs::path Transcript() const { return root_ / "transcript.jsonl"; }
  // The transcript's calls of OnModuleRolledBack, each as its JSON line.
  std::vector<nlohmann::json> RollbackCalls() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(Transcript());
    for (std::string line; std::getline(in, line);) {
      const auto entry = nlohmann::json::parse(line);
      if (entry.value("message", "").starts_with("unity://method/OnModuleRolledBack?")) out.push_back(entry);
    }
    return out;
  }
  std::string State(const std::string& version) const {
    const fs::path record = root_ / "data" / "archive" / "1.0" / "upd" / "method" / version / "stored.json";
    return fs::exists(record) ? nlohmann::json::parse(testing::ReadText(record)).value("state", "") : "(none)";
  }

  fs::path root_;
  std::unique_ptr<testing::NginxServer> nginx_;
};

TEST_F(PlayerRollbackTest, ProcessThatEndsDuringItsTrialIsRolledBackAtTheNextStart) {
  Pack("good", "1");
  CommandRun run = Play("--settle 0");
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_EQ(State("1"), "good");

  Pack("exit_in_start", "2");
  run = Play("--settle 0");
  EXPECT_NE(run.code, 0) << run.output;  // the module ended the process in its Start
  ASSERT_EQ(State("2"), "trial");

  run = Play("");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("module:     upd version 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("rollback:   from 2 to 1 (the process ended during its trial)\n"), std::string::npos)
      << run.output;
  auto calls = RollbackCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["message"], "unity://method/OnModuleRolledBack?methodName==upd&&from==2&&to==1"
                                 "&&reason==the process ended during its trial");
  EXPECT_EQ(State("2"), "bad");

  // The server still publishes version 2 as it was: the good version starts from storage and the
  // host is not told again.
  run = Play("");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("source:     stored (no download)\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("rollback:   from 2 to 1 (the process ended during its trial), as before\n"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(RollbackCalls().empty());
}

// The rollback in the same run reaches the host through either backend: the in-process desktop
// host, and the Java activity, which answers what it receives.
TEST_F(PlayerRollbackTest, ModuleThatThrowsInStartIsRolledBackInTheSameRunThroughEveryHost) {
  for (const char* host : {"desktop", "jni"}) {
    SCOPED_TRACE(host);
    Fresh();
    const std::string hostOption = std::string("--host ") + host;
    Pack("good", "1");
    CommandRun run = Play("--settle 0 " + hostOption);
    ASSERT_EQ(run.code, 0) << run.output;
    Pack("fail_start", "2");
    run = Play("--settle 5 " + hostOption);
    EXPECT_EQ(run.code, 4) << run.output;  // the module's Start reported an error
    EXPECT_NE(run.output.find("module:     upd version 1\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("rollback:   from 2 to 1 (OnUnityError System.InvalidOperationException: start "
                              "boom), failure to Start "),
              std::string::npos)
        << run.output;
    const auto calls = RollbackCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["message"], "unity://method/OnModuleRolledBack?methodName==upd&&from==2&&to==1"
                                   "&&reason==OnUnityError System.InvalidOperationException: start boom");
    EXPECT_EQ(calls[0]["answer"], "");  // received and answered by the host
    EXPECT_EQ(State("2"), "bad");
  }
}

}  // namespace
}  // namespace hotshell
