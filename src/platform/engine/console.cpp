#include "platform/engine/console.h"

#include <cstdio>
#include <string>

#include "platform/engine/main_thread.h"

namespace hotshell::engine {

LogMessageEvent& Console::MainThreadMessages() {
  static LogMessageEvent event;
  return event;
}

LogMessageEvent& Console::ThreadedMessages() {
  static LogMessageEvent event;
  return event;
}

void Console::Write(LogType type, std::string_view condition, std::string_view stackTrace) {
  thread_local std::string line;
  line.clear();
  line.append(condition);
  line.push_back('\n');
  if (!stackTrace.empty()) {
    line.append(stackTrace);
    if (stackTrace.back() != '\n') line.push_back('\n');
  }
  std::FILE* out = (type == LogType::Log || type == LogType::Warning) ? stdout : stderr;
  std::fwrite(line.data(), 1, line.size(), out);

  if (MainThread::IsCurrent()) MainThreadMessages().Raise(condition, stackTrace, type);
  ThreadedMessages().Raise(condition, stackTrace, type);
}

}  // namespace hotshell::engine
