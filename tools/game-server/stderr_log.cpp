// The dev game server is not the shell: its log calls go to stderr, one line each.
#include <iostream>
#include <mutex>

#include "logging/log_utils.h"

namespace hotshell {

namespace {
void Line(const char* prefix, std::string_view message) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  std::cerr << prefix << message << std::endl;
}
}  // namespace

void LogUtils::Log(std::string_view message) { Line("D: ", message); }
void LogUtils::Log(const char* message) { Line("D: ", message); }
void LogUtils::LogWarning(std::string_view message) { Line("W: ", message); }
void LogUtils::LogWarning(const char* message) { Line("W: ", message); }
void LogUtils::LogError(std::string_view message) { Line("E: ", message); }
void LogUtils::LogError(const char* message) { Line("E: ", message); }
void LogUtils::LogException(std::string_view message) { Line("FAULT: ", message); }
void LogUtils::LogException(const char* message) { Line("FAULT: ", message); }
void LogUtils::LogException(const std::exception& e) { Line("FAULT: ", e.what()); }

}  // namespace hotshell
