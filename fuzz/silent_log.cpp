// The fuzz target drops log lines: every skipped frame and failed decode would log one.
#include "logging/log_utils.h"

namespace hotshell {

void LogUtils::Log(std::string_view) {}
void LogUtils::Log(const char*) {}
void LogUtils::LogWarning(std::string_view) {}
void LogUtils::LogWarning(const char*) {}
void LogUtils::LogError(std::string_view) {}
void LogUtils::LogError(const char*) {}
void LogUtils::LogException(std::string_view) {}
void LogUtils::LogException(const char*) {}
void LogUtils::LogException(const std::exception&) {}

}  // namespace hotshell
