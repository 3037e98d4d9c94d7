// Helpers of the tests that run the real player on a fixture module: a content tree and assets
// for one module, a free loopback port, a player process whose stderr the test reads, and a
// bounded read of that stream (poll with a deadline, never a sleep). Thread: the test's thread.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/free_port.h"

extern char** environ;

namespace hotshell::testing {

// <root>/assets/Config/game.xml naming `module`, and <root>/content with the module packed by
// hotshell-pack (extra: more pack options). Returns the pack run.
inline CommandRun PackFixture(const std::filesystem::path& root, const std::string& pack, const std::string& dll,
                              const std::string& module, const std::string& extra) {
  std::filesystem::create_directories(root / "assets" / "Config");
  std::ofstream(root / "assets" / "Config" / "game.xml")
      << "<game><methods><method name=\"" << module << "\" version=\"1.0\"/></methods></game>";
  return RunCommand(pack + " --module " + dll + " --name " + module + " --client 1.0 --version 1 --out " +
                    (root / "content").string() + " " + extra + " 2>&1");
}

struct SpawnedPlayer {
  pid_t pid = -1;
  int stderrFd = -1;
};

// Starts argv[0] with argv; its stderr goes to a pipe the test reads.
inline SpawnedPlayer SpawnWithStderr(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SpawnedPlayer player;
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return player;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (::posix_spawn(&player.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) player.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  player.stderrFd = err[0];
  return player;
}

// Reads fd until `text` appears, the stream ends or `limit` passes; returns what was read.
inline std::string ReadUntil(int fd, const std::string& text, std::chrono::seconds limit) {
  using Clock = std::chrono::steady_clock;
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

}  // namespace hotshell::testing
