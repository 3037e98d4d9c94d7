// A module that loops forever in Update: the watchdog logs the call that does not return with the
// script stack where it spins, and SIGTERM still ends the player promptly, with its logs on disk
// and the conventional exit code. Times are watched through the child's stderr and a pid file
// descriptor, never by sleeping.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "player_process.h"
#include "support/files.h"
#include "support/stop_child.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The line of the fixture's source that holds `text`, or -1.
int LineOf(const std::string& text) {
  std::ifstream in(HOTSHELL_SPIN_SOURCE);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.find(text) != std::string::npos) return n;
  }
  return -1;
}

TEST(PlayerStopTest, SigtermEndsAModuleThatSpinsInUpdate) {
  const fs::path root = fs::path(::testing::TempDir()) / ("player_stop_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const testing::CommandRun pack = testing::PackFixture(root, HOTSHELL_PACK_BINARY, HOTSHELL_SPIN_DLL, "spin",
                                               std::string("--symbols ") + HOTSHELL_SPIN_DLL + ".mdb --symbols-in-release");
  ASSERT_EQ(pack.code, 0) << pack.output;

  const testing::SpawnedPlayer player = testing::SpawnWithStderr(
      {HOTSHELL_PLAYER_BINARY, "--content", (root / "content").string(), "--module", "spin", "--assets",
       (root / "assets").string(), "--data", (root / "data").string(), "--seconds", "60", "--watchdog", "0.5"});
  ASSERT_GT(player.pid, 0);
  const pid_t pid = player.pid;
  const int stderrFd = player.stderrFd;
  const std::string before = testing::ReadUntil(stderrFd, "Script code has run for", std::chrono::seconds(60));
  if (before.find("Script code has run for") == std::string::npos) {
    testing::StopChild(pid);
    ::close(stderrFd);
    FAIL() << "no watchdog record\n" << before;
  }
  const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  ASSERT_GE(exited, 0);
  const auto sent = Clock::now();
  ::kill(pid, SIGTERM);
  pollfd p{exited, POLLIN, 0};
  const bool ended = ::poll(&p, 1, 10000) > 0;  // a generous bound: the player ends within 2 s
  const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  ::close(exited);
  if (!ended) testing::StopChild(pid);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(stderrFd);
  ASSERT_TRUE(ended) << "still running 10 s after SIGTERM";
  EXPECT_LT(seconds, 5.0);  // the watchdog ends it by 1.8 s; the margin is for a loaded machine
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

  const std::string log = testing::ReadText(root / "data" / "log" / "Error.log");
  EXPECT_NE(log.find("Script code has run for"), std::string::npos) << log;
  // The record shows where the call spins: the loop, then its caller, each with file:line.
  const std::string file = std::string(" in ") + HOTSHELL_SPIN_SOURCE + ":";
  EXPECT_NE(log.find("(watchdog bound 0.5 s); script stack of the main thread:\n"
                     "  at spin.ClientApp:Spin ()" + file + std::to_string(LineOf("// spins")) + "\n"
                     "  at spin.ClientApp:Update ()" + file + std::to_string(LineOf("Spin();"))),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("The player did not end within 1.8 s of signal 15 (script code has not returned): exiting with 143"),
            std::string::npos) << log;
  EXPECT_NE(log.find("spin starts"), std::string::npos);  // records before the loop are on disk
  fs::remove_all(root);
}

}  // namespace
}  // namespace hotshell
