// A module that loops forever in Update: the watchdog logs the call that does not return, and
// SIGTERM still ends the player promptly, with its logs on disk and the conventional exit code. Times are watched through the child's stderr and
// a pid file descriptor, never by sleeping.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_run.h"
#include "stop_child.h"

extern char** environ;

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads the child's stderr until `text` appears or `limit` passes; returns what was read.
std::string ReadUntil(int fd, const std::string& text, std::chrono::seconds limit) {
  std::string seen;
  const auto end = Clock::now() + limit;
  while (seen.find(text) == std::string::npos && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  return seen;
}

TEST(PlayerStopTest, SigtermEndsAModuleThatSpinsInUpdate) {
  const fs::path root = fs::path(::testing::TempDir()) / ("player_stop_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "assets" / "Config");
  std::ofstream(root / "assets" / "Config" / "game.xml")
      << R"(<game><methods><method name="spin" version="1.0"/></methods></game>)";
  const CommandRun pack = RunCommand(std::string(HOTSHELL_PACK_BINARY) + " --module " + HOTSHELL_SPIN_DLL +
                                     " --name spin --client 1.0 --version 1 --out " + (root / "content").string() +
                                     " --symbols " + HOTSHELL_SPIN_DLL + ".mdb --symbols-in-release 2>&1");
  ASSERT_EQ(pack.code, 0) << pack.output;

  std::vector<std::string> args = {HOTSHELL_PLAYER_BINARY, "--content", (root / "content").string(), "--module", "spin",
                                   "--assets", (root / "assets").string(), "--data", (root / "data").string(),
                                   "--seconds", "60", "--watchdog", "0.5"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int err[2];
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);

  const std::string before = ReadUntil(err[0], "Script code has run for", std::chrono::seconds(60));
  if (before.find("Script code has run for") == std::string::npos) {
    testing::StopChild(pid);
    ::close(err[0]);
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
  ::close(err[0]);
  ASSERT_TRUE(ended) << "still running 10 s after SIGTERM";
  EXPECT_LT(seconds, 5.0);  // the watchdog ends it by 1.8 s; the margin is for a loaded machine
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

  const std::string log = Slurp(root / "data" / "log" / "Error.log");
  EXPECT_NE(log.find("Script code has run for"), std::string::npos) << log;
  EXPECT_NE(log.find("The player did not end within 1.8 s of signal 15 (script code has not returned): exiting with 143"),
            std::string::npos) << log;
  EXPECT_NE(log.find("spin starts"), std::string::npos);  // records before the loop are on disk
  fs::remove_all(root);
}

}  // namespace
}  // namespace hotshell
