#include "platform/engine/console.h"

#include <unistd.h>

#include <cerrno>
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
  if (type == LogType::Log || type == LogType::Warning) {
    std::fwrite(line.data(), 1, line.size(), stdout);
  } else {
    // stderr has no buffer: write the line straight to its descriptor, which spares the stream's
    // lock (threads that log errors would otherwise queue on it).
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
      ssize_t n = ::write(STDERR_FILENO, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a console that cannot take the line is ignored
      p += n;
      left -= static_cast<size_t>(n);
    }
  }

  if (MainThread::IsCurrent()) MainThreadMessages().Raise(condition, stackTrace, type);
  ThreadedMessages().Raise(condition, stackTrace, type);
}

}  // namespace hotshell::engine
