// LogUtils: the shell's one logging service (console prefixes, per-type rotating log files,
// on-screen console sink, script-call redirection).
//
// Thread: every call may come from any thread. File writes are serialised per log file.
// Failures: I/O failures while writing a log file are reported through LogException and
// logging goes on; nothing here throws to the caller.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace hotshell {

class LogUtils {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(std::string_view message);
  static void LogException(const std::exception& e);
};

}  // namespace hotshell
