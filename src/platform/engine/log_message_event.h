// LogMessageEvent: a list of handlers that the engine console raises for every message it logs.
//
// Handlers are plain functions, compared by address: Add appends (a handler added twice runs
// twice), Remove drops the last occurrence and ignores a handler that is not there.
// Thread: Add, Remove and Raise are safe from any thread. Raise takes no lock: it reads the
// current handler list, which Add and Remove replace (under a lock) rather than change, so
// logging threads never wait for each other here; a handler may log (and so raise the event
// again) or add and remove handlers; a handler removed while a Raise is under way may still get
// that one message. Replaced lists are kept until the event goes (handlers change rarely).
// Failures: an exception that leaves a handler is written to stderr; the other handlers still run.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/engine/log_type.h"

namespace hotshell::engine {

class LogMessageEvent {
 public:
  // condition: the message text; stackTrace: the call stack as text (may be empty).
  using Handler = void (*)(std::string_view condition, std::string_view stackTrace, LogType type);

  LogMessageEvent();
  ~LogMessageEvent();
  LogMessageEvent(const LogMessageEvent&) = delete;
  LogMessageEvent& operator=(const LogMessageEvent&) = delete;

  void Add(Handler handler);
  void Remove(Handler handler);
  void Raise(std::string_view condition, std::string_view stackTrace, LogType type) const;
  size_t HandlerCount() const;

 private:
  void Publish(std::vector<Handler> next);  // under mutex_

  std::mutex mutex_;
  std::atomic<const std::vector<Handler>*> current_;
  std::vector<std::unique_ptr<const std::vector<Handler>>> lists_;  // every list ever published
};

}  // namespace hotshell::engine
