#include "hotfix/script_watchdog.h"

#include <unistd.h>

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

ScriptWatchdog::ScriptWatchdog(double boundSeconds) : bound_(boundSeconds), thread_([this] { Watch(); }) {}

ScriptWatchdog::~ScriptWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ScriptWatchdog::RequestStop(int signal) noexcept {
  int none = 0;
  g_stop_signal.compare_exchange_strong(none, signal);
}

int ScriptWatchdog::StopSignal() noexcept { return g_stop_signal.load(); }

void ScriptWatchdog::Watch() {
  // A tenth of the bound, at most 50 ms: the stop path needs that resolution.
  const auto tick = std::chrono::duration<double>(std::min(0.05, bound_ / 10));
  uint64_t watched_call = 0;  // the outermost call being timed
  Clock::time_point call_seen;
  bool call_reported = false;
  Clock::time_point stop_seen;
  bool stop_noted = false;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, tick, [this] { return stopping_; })) {
    const bool in_script = runtime::ScriptCallScope::InScriptCode();
    const uint64_t call = runtime::ScriptCallScope::OutermostCalls();
    if (!in_script || call != watched_call) {
      watched_call = call;
      call_seen = Clock::now();
      call_reported = false;
    } else if (!call_reported && SecondsSince(call_seen) >= bound_) {
      call_reported = true;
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
