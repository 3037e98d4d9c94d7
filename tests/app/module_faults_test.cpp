// A module author's view of failures, through the real player: every kind of callback that
// fails reaches Error.log with the managed class, the message and file:line (the module is packed
// with its debug symbols, which the version file asks release builds to fetch too), a failure in
// every frame is counted instead of flooding the log, and the exit code says the module failed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/command_run.h"
#include "support/files.h"
#include "player_process.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using testing::CommandRun;
using testing::RunCommand;
using ProcessRun = CommandRun;


ProcessRun Shell(const std::string& command) { return RunCommand(command + " 2>&1"); }

// The line of the "// throws: <what>" marker in the fixture source.
int MarkerLine(const std::string& what) {
  std::ifstream in(HOTSHELL_FAULTS_SOURCE);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.find("// throws: " + what) != std::string::npos) return n;
  }
  return -1;
}

class ModuleFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("module_faults_" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  ProcessRun Pack(const std::string& extra) {
    return testing::PackFixture(root_, HOTSHELL_PACK_BINARY, HOTSHELL_FAULTS_DLL, "faults", extra);
  }
  ProcessRun Play() {
    return Shell("timeout 60 " + std::string(HOTSHELL_PLAYER_BINARY) + " --content " + (root_ / "content").string() +
                 " --module faults --assets " + (root_ / "assets").string() + " --data " + (root_ / "data").string() +
                 // A port nobody listens on: the connect fails and its callback runs.
                 " --game-server 127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()) + " --frames 120");
  }
  std::string ErrorLog() const { return testing::ReadText(root_ / "data" / "log" / "Error.log"); }

  fs::path root_;
};

TEST_F(ModuleFaultsTest, EveryKindOfCallbackReachesTheErrorLogWithFileAndLine) {
  ASSERT_EQ(Pack(std::string("--symbols ") + HOTSHELL_FAULTS_DLL + ".mdb --symbols-in-release").code, 0);
  const ProcessRun run = Play();
  EXPECT_EQ(run.code, 4) << run.output;  // the module reported an error
  const std::string log = ErrorLog();
  struct Case {
    const char* where;
    const char* what;
  } cases[] = {
      {"ClientApp.Update", "update"},       {"TimeLine callback", "timer"},
      {"routine", "routine"},               {"SocketClient callback", "socket"},
      {"download callback", "download"},    {"HTTP callback", "http"},
      {"ClientCallBack listener", "listener"},
  };
  for (const Case& c : cases) {
    const std::string head = std::string("Exception in ") + c.where +
                             ": System.InvalidOperationException: " + c.what + " boom";
    const size_t at = log.find(head);
    ASSERT_NE(at, std::string::npos) << head << "\n" << log.substr(0, 4000);
    // The record's own stack: up to the next record.
    const size_t end = log.find("[Error]", at);
    const std::string record = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::string place = "Faults.cs:" + std::to_string(MarkerLine(c.what));
    EXPECT_NE(record.find(place), std::string::npos) << place << "\n" << record;
  }
  // The timer fails in every frame (120 frames): written in full once, then counted.
  const std::string timer = "Exception in TimeLine callback: System.InvalidOperationException: timer boom";
  int full = 0;
  for (size_t at = log.find(timer + "\n"); at != std::string::npos; at = log.find(timer + "\n", at + 1)) ++full;
  EXPECT_EQ(full, 1);
  EXPECT_NE(log.find(timer + " (repeated "), std::string::npos) << log.substr(0, 4000);
  // No shell-internal type names.
  EXPECT_EQ(log.find("hotshell::"), std::string::npos);
  EXPECT_EQ(log.find("std::"), std::string::npos);
}

TEST_F(ModuleFaultsTest, WithoutSymbolsTheRecordStillNamesClassAndMessage) {
  ASSERT_EQ(Pack("").code, 0);
  const ProcessRun run = Play();
  EXPECT_EQ(run.code, 4) << run.output;
  const std::string log = ErrorLog();
  EXPECT_NE(log.find("Exception in ClientApp.Update: System.InvalidOperationException: update boom"),
            std::string::npos) << log.substr(0, 4000);
  EXPECT_EQ(log.find("Faults.cs:"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "data" / "archive" / "1.0" / "faults" / "method" / "1" / "faults.bytes.mdb"));
}

TEST_F(ModuleFaultsTest, SymbolsThatDoNotMatchTheirDigestAreLeftOut) {
  ASSERT_EQ(Pack(std::string("--symbols ") + HOTSHELL_FAULTS_DLL + ".mdb --symbols-in-release").code, 0);
  std::ofstream(root_ / "content" / "faults" / "1.0" / "method" / "Android" / "1" / "faults.bytes.mdb",
                std::ios::app) << "tampered";
  const ProcessRun run = Play();
  EXPECT_EQ(run.code, 4) << run.output;
  const std::string log = ErrorLog();
  EXPECT_NE(log.find("module symbols rejected"), std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(log.find("Exception in ClientApp.Update: System.InvalidOperationException: update boom"),
            std::string::npos);
  EXPECT_EQ(log.find("Faults.cs:"), std::string::npos);
}

}  // namespace
}  // namespace hotshell
