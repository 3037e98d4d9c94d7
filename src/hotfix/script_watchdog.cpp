#include "hotfix/script_watchdog.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <string>

#include "hotfix/script_faults.h"
#include "logging/log_utils.h"
#include "platform/runtime/main_thread_stack.h"
#include "platform/runtime/method_thunk.h"

namespace hotshell {
namespace {

std::atomic<int> g_stop_signal{0};

using Clock = std::chrono::steady_clock;

constexpr double kStopTick = 0.05;

// The wake pipe of the watchdog: RequestStop runs in a signal handler, where only write() may
// wake another thread. Made once and kept for the process, so a handler never writes to a
// descriptor that was closed meanwhile. Both ends non-blocking.
int g_wake_read = -1;
std::atomic<int> g_wake_write{-1};

void WakePipe() {
  static const bool made = [] {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    g_wake_read = fds[0];
    g_wake_write.store(fds[1]);
    return true;
  }();
  (void)made;
}

void Wake() noexcept {
  const int fd = g_wake_write.load();
  const char byte = 1;
  if (fd >= 0) (void)!::write(fd, &byte, 1);  // a full pipe is awake already
}

// Returns after `seconds` (at least 1 ms, at most a day) or once woken; takes every wake-up
// written so far.
void WaitForWake(double seconds) {
  const int ms = static_cast<int>(std::clamp(seconds * 1000, 1.0, 86400e3));
  if (g_wake_read < 0) {
    ::poll(nullptr, 0, ms);
    return;
  }
  pollfd p{g_wake_read, POLLIN, 0};
  if (::poll(&p, 1, ms) > 0) {
    char drain[64];
    while (::read(g_wake_read, drain, sizeof drain) > 0) {
    }
  }
}

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The main thread's script stack as lines below a record, or why there are none.
std::string StackOfMainThread(std::chrono::milliseconds wait) {
  const std::string stack = runtime::MainThreadStack::Capture(wait);
  return stack.empty() ? " (its script stack could not be read)" : "; script stack of the main thread:\n" + stack;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

}  // namespace

ScriptWatchdog::ScriptWatchdog(double boundSeconds) : bound_(boundSeconds) {
  WakePipe();
  thread_ = std::thread([this] { Watch(); });
}

ScriptWatchdog::~ScriptWatchdog() {
  stopping_.store(true);
  Wake();
  thread_.join();
}

void ScriptWatchdog::RequestStop(int signal) noexcept {
  int none = 0;
  g_stop_signal.compare_exchange_strong(none, signal);
  Wake();
}

int ScriptWatchdog::StopSignal() noexcept { return g_stop_signal.load(); }

void ScriptWatchdog::Watch() {
  uint64_t watched_call = 0;  // the outermost call being timed
  Clock::time_point call_seen;
  bool call_reported = false;
  bool call_timed = false;  // watched_call runs and is not reported yet: the next wake is its bound
  Clock::time_point stop_seen;
  bool stop_noted = false;
  for (;;) {
    // Not in script code (or in a call reported already): a fifth of the bound, the most a stuck
    // call can run before it is first seen, so an idle player is woken rarely. A call seen
    // running: once more when it reaches the bound. After a stop request 50 ms, the resolution
    // of the exit path. A stop request wakes it at once.
    double wait = bound_ / 5;
    if (call_timed) wait = std::max(0.001, bound_ - SecondsSince(call_seen));
    if (stop_noted) wait = std::min(wait, kStopTick);
    WaitForWake(wait);
    if (stopping_.load()) return;
    const bool in_script = runtime::ScriptCallScope::InScriptCode();
    const uint64_t call = runtime::ScriptCallScope::OutermostCalls();
    if (!in_script || call != watched_call) {
      watched_call = call;
      call_seen = Clock::now();
      call_reported = false;
      call_timed = in_script;
    } else if (!call_reported && SecondsSince(call_seen) >= bound_) {
      call_reported = true;
      call_timed = false;
      LogUtils::LogError("Script code has run for " + Seconds(SecondsSince(call_seen)) +
                         " s without returning (watchdog bound " + Seconds(bound_) + " s)" + StackOfMainThread(std::chrono::milliseconds(500)));
    }
    const int signal = g_stop_signal.load();
    if (signal == 0) continue;
    if (!stop_noted) {
      stop_noted = true;
      stop_seen = Clock::now();
    }
    if (SecondsSince(stop_seen) >= kExitAfterSeconds) {
      // The stack once per call: a call the bound reported has shown it already.
      const bool show_stack = in_script && !(call == watched_call && call_reported);
      LogUtils::LogError("The player did not end within " + Seconds(kExitAfterSeconds) + " s of signal " +
                         std::to_string(signal) + (in_script ? " (script code has not returned)" : "") +
                         ": exiting with " + std::to_string(128 + signal) + (show_stack ? StackOfMainThread(std::chrono::milliseconds(100)) : ""));
      ScriptFaults::Flush();
      ::_exit(128 + signal);
    }
  }
}

}  // namespace hotshell
