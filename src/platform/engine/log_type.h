// LogType: the engine's five-valued classification of a log message. The numbers index the
// per-type tables of the logging service; the names appear in log file names and records.
#pragma once

#include <string_view>

namespace hotshell::engine {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

inline constexpr int kLogTypeCount = 5;

// "Error", "Assert", "Warning", "Log" or "Exception"; "" for a number outside 0..4.
constexpr std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "";
}

constexpr bool IsKnownLogType(LogType type) {
  return static_cast<int>(type) >= 0 && static_cast<int>(type) < kLogTypeCount;
}

}  // namespace hotshell::engine
