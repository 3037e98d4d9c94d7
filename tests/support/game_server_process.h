// Test helper: runs the dev game server as a child process on a free 127.0.0.1 port and reads
// its event lines ("accepted 1", "recv 3 0", ...) with a time bound.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace hotshell::testing {

class GameServerProcess {
 public:
  explicit GameServerProcess(std::vector<std::string> args = {}) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv{HOTSHELL_GAME_SERVER, "--port", "0"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // The server ends with the test process, also when that crashes or is killed.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      dup2(out[1], STDOUT_FILENO);
      std::vector<char*> cargs;
      for (auto& a : argv) cargs.push_back(a.data());
      cargs.push_back(nullptr);
      execv(cargs[0], cargs.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    std::string first;
    if (NextLine(first, std::chrono::seconds(10)) && first.rfind("listening on 127.0.0.1:", 0) == 0) {
      port_ = std::stoi(first.substr(first.find(':') + 1));
    }
  }
  ~GameServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  GameServerProcess(const GameServerProcess&) = delete;
  GameServerProcess& operator=(const GameServerProcess&) = delete;

  // 0 when the server did not start.
  int port() const { return port_; }

  // Waits until `line` has been printed `count` times (counting earlier lines too); false after
  // `limit`.
  bool WaitForLine(const std::string& line, size_t count = 1,
                   std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line)) < count) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      std::string next;
      if (left.count() <= 0 || !NextLine(next, left)) return false;
    }
    return true;
  }
  // Event lines received so far, without the listening line.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  bool NextLine(std::string& line, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      size_t nl = pending_.find('\n');
      if (nl != std::string::npos) {
        line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        if (port_ != 0) lines_.push_back(line);
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[512];
      ssize_t n = read(fd_, chunk, sizeof(chunk));
      if (n <= 0) return false;
      pending_.append(chunk, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  int port_ = 0;
  std::string pending_;
  std::vector<std::string> lines_;
};

}  // namespace hotshell::testing
