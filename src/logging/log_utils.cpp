#include "logging/log_utils.h"

#include <cstdio>

namespace hotshell {

// Minimal console-only form; the full service (files, rotation, sinks) replaces it.
void LogUtils::Log(std::string_view m) { std::fprintf(stdout, "D/[ClientLog]:%.*s\n", int(m.size()), m.data()); }
void LogUtils::LogWarning(std::string_view m) { std::fprintf(stdout, "W/[ClientLog]:%.*s\n", int(m.size()), m.data()); }
void LogUtils::LogError(std::string_view m) { std::fprintf(stderr, "E/[ClientLog]:%.*s\n", int(m.size()), m.data()); }
void LogUtils::LogException(std::string_view m) { std::fprintf(stderr, "FAULT/[ClientLog]:%.*s\n", int(m.size()), m.data()); }
void LogUtils::LogException(const std::exception& e) { LogException(std::string_view(e.what())); }

}  // namespace hotshell
