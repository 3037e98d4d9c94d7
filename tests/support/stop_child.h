// StopChild: ends a server process that a test started and reaps it, in bounded time.
//
// A server that handles SIGTERM with a flag can miss one that lands between its flag check and
// its next wait (nginx without a master process then waits for events forever). So the stop is
// SIGTERM, up to `grace` for the exit (watched through a pid file descriptor, not by sleeping),
// then SIGKILL. Thread: the test's thread. Never fails; a pid <= 0 is ignored.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace hotshell::testing {

inline void StopChild(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(2)) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool gone = false;
  if (exited >= 0) {
    pollfd p{exited, POLLIN, 0};
    gone = ::poll(&p, 1, static_cast<int>(grace.count())) > 0;
    ::close(exited);
  }
  if (!gone) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace hotshell::testing
