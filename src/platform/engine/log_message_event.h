// LogMessageEvent: a list of handlers that the engine console raises for every message it logs.
//
// Handlers are plain functions, compared by address: Add appends (a handler added twice runs
// twice), Remove drops the last occurrence and ignores a handler that is not there.
// Thread: Add, Remove and Raise are safe from any thread. Raise calls the handlers outside the
// lock, so a handler may log (and so raise the event again) or add and remove handlers; a
// handler removed while a Raise is under way may still get that one message.
// Failures: an exception that leaves a handler is written to stderr; the other handlers still run.
#pragma once

#include <mutex>
#include <string_view>
#include <vector>

#include "platform/engine/log_type.h"

namespace hotshell::engine {

class LogMessageEvent {
 public:
  // condition: the message text; stackTrace: the call stack as text (may be empty).
  using Handler = void (*)(std::string_view condition, std::string_view stackTrace, LogType type);

  void Add(Handler handler);
  void Remove(Handler handler);
  void Raise(std::string_view condition, std::string_view stackTrace, LogType type) const;
  size_t HandlerCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

}  // namespace hotshell::engine
