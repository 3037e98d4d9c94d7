// ConsoleLogData: one entry handed to the on-screen console — its log type and its text.
#pragma once

#include <string>

#include "platform/engine/log_type.h"

namespace hotshell {

struct ConsoleLogData {
  engine::LogType type = engine::LogType::Log;
  std::string log;
};

}  // namespace hotshell
