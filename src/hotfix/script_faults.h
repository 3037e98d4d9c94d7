// ScriptFaults: the one route of every failure that a shell boundary caught while running script
// code: lifecycle hooks, timers, routines, socket, download and HTTP callbacks, host listeners, UI
// events and queued main-thread actions. Every such boundary calls engine::Engine::ReportFailure,
// and the registry installs Report as the engine's failure reporter at start-up.
//
// Report(where, error) writes one error record through LogUtils::LogError, so it reaches the
// console, the on-screen console and Error.log in every build:
//   "Exception in <where>: <class>: <message>\n<script stack>"
// The class is the managed one (a failure of the shell itself shows the managed class that
// script code would see, never a shell-internal type name); the stack carries file:line when the
// module's symbols were loaded. The same failure again (same place, same text and stack) is not
// written again while its window (kRepeatWindowSeconds) is open: it is counted, and the first
// repeat after the window closed, or Flush, writes one line
//   "Exception in <where>: <class>: <message> (repeated N times in the last S s)"
// so a fault in every frame cannot flood the disk. At most kMaxTracked failures are tracked; the
// oldest is flushed and forgotten first.
//
// Count() is the number of failures reported in this process: what the player's exit code calls
// "the module reported an error".
//
// Thread: any; one lock guards the table (a record is written outside it). Time: a steady clock,
// replaceable for tests. Never throws.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace hotshell {

class ScriptFaults {
 public:
  static constexpr double kRepeatWindowSeconds = 10.0;
  static constexpr size_t kMaxTracked = 64;

  static void Report(std::string_view where, std::exception_ptr error);
  // Writes the pending repeat counts (the player calls it before it exits).
  static void Flush();
  // Failures reported since start or ResetForTesting.
  static int64_t Count();

  // The record's text of a failure, without the "Exception in <where>: " head.
  static std::string FailureText(std::exception_ptr error);

  // Tests: a clock in seconds (null: the steady clock); forget the table and the count.
  static void SetClockForTesting(std::function<double()> now);
  static void ResetForTesting();
};

}  // namespace hotshell
