// ScriptWatchdog: a thread that watches the script code running on the main thread, so that a
// module stuck in a loop is visible and cannot make the player unkillable.
//
//   - A call into script code that has not returned after `bound` seconds is logged once, as an
//     error record "Script code has run for <S> s without returning (watchdog bound <B> s)",
//     followed by "; script stack of the main thread:" and the stack of the spinning call, one
//     "  at Class:Method (args) in <file>:<line>" line per frame (file:line when the module has
//     its symbols; runtime::MainThreadStack), or " (its script stack could not be read)".
//     The call goes on; nothing else changes.
//   - RequestStop(signal) (async-signal-safe: the player's SIGINT / SIGTERM handler calls it next
//     to the engine's quit request) starts the stop. A frame that ends shuts the player down in
//     order. If the process is still alive kExitAfter after the request (script code that does
//     not return, a hook that blocks), the watchdog logs why, flushes the pending log records
//     (every record is on disk once written) and ends the process itself with 128 + signal; the
//     record shows the script stack when script code runs and its stack was not logged yet.
//     Script code spinning on the main thread is not interrupted: the runtime's thread abort did
//     not reach a JIT-compiled loop here.
//
// One per run; the player owns it from Setup to the end of Cleanup. Thread: its own thread; the
// constructor and destructor on the main thread. Costs the main thread nothing but the two
// stores per outermost script call that ScriptCallScope makes anyway. The thread samples the
// main thread every fifth of the bound (once a second by default), and a call it sees running
// once more when that call reaches the bound: a call is logged after between 1 and 1.2 times
// the bound.
#pragma once

#include <atomic>
#include <thread>

namespace hotshell {

class ScriptWatchdog {
 public:
  static constexpr double kDefaultBoundSeconds = 5.0;
  static constexpr double kExitAfterSeconds = 1.8;

  explicit ScriptWatchdog(double boundSeconds = kDefaultBoundSeconds);
  ~ScriptWatchdog();
  ScriptWatchdog(const ScriptWatchdog&) = delete;
  ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

  // Async-signal-safe. The first signal counts; later ones change nothing.
  static void RequestStop(int signal) noexcept;
  // The signal that requested the stop, or 0.
  static int StopSignal() noexcept;

 private:
  void Watch();

  const double bound_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace hotshell
