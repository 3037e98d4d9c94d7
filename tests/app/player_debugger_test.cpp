// --debugger: a real soft-debugger client attaches to the player on a free loopback port, sets a
// breakpoint by file and line in a module packed with its symbols, and reads a local there; a
// second player asked for the same port refuses to start instead of running without it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "build_config.h"
#include "support/command_run.h"
#include "player_process.h"
#include "support/stop_child.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using testing::CommandRun;
using testing::RunCommand;

int MarkerLine() {
  std::ifstream in(HOTSHELL_DBG_SOURCE);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.find("// break: here") != std::string::npos) return n;
  }
  return -1;
}

TEST(PlayerDebuggerTest, ClientSetsABreakpointByLineAndReadsALocal) {
  if (!build::kScriptDebugger) GTEST_SKIP() << "this build has no script debugger";
  const fs::path root = fs::path(::testing::TempDir()) / ("player_debugger_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const CommandRun pack = testing::PackFixture(root, HOTSHELL_PACK_BINARY, HOTSHELL_DBG_DLL, "dbg",
                                               std::string("--symbols ") + HOTSHELL_DBG_DLL + ".mdb --symbols-in-release");
  ASSERT_EQ(pack.code, 0) << pack.output;

  const std::string port = std::to_string(testing::FreeLoopbackPort());
  const testing::SpawnedPlayer player = testing::SpawnWithStderr(
      {HOTSHELL_PLAYER_BINARY, "--debugger", port, "--content", (root / "content").string(), "--module", "dbg",
       "--assets", (root / "assets").string(), "--data", (root / "data").string(), "--seconds", "60"});
  ASSERT_GT(player.pid, 0);
  const std::string started = testing::ReadUntil(player.stderrFd, "dbg started", std::chrono::seconds(60));
  ASSERT_NE(started.find("dbg started"), std::string::npos) << started;

  // A second player on the same port: a clear start-up error.
  const CommandRun second = RunCommand("timeout 60 " + std::string(HOTSHELL_PLAYER_BINARY) + " --debugger " + port +
                                       " --frames 1 2>&1");
  EXPECT_EQ(second.code, 1) << second.output;
  EXPECT_NE(second.output.find("cannot listen on 127.0.0.1:" + port), std::string::npos) << second.output;

  const int line = MarkerLine();
  const CommandRun client = RunCommand("timeout 60 " + std::string(HOTSHELL_MONO) + " " + HOTSHELL_DEBUG_CLIENT + " " +
                                       port + " " + HOTSHELL_DBG_SOURCE + " " + std::to_string(line) + " answer 2>&1");
  testing::StopChild(player.pid);
  ::close(player.stderrFd);
  EXPECT_EQ(client.code, 0) << client.output;
  EXPECT_NE(client.output.find("hit Dbg.cs:" + std::to_string(line) + " answer=42"), std::string::npos)
      << client.output;
  fs::remove_all(root);
}

}  // namespace
}  // namespace hotshell
