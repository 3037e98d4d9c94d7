// Console: the engine's console log calls and its two log-message events.
//
// Each call writes the message as one line (stack trace, when given, on the lines after it) to
// stdout (Log, Warning) or stderr (Error, Assert, Exception) in a single write, so lines from
// several threads never interleave, and then raises the events: MainThreadMessages() only when
// the caller is the main thread (engine::MainThread), ThreadedMessages() on every thread. A
// message logged on the main thread therefore reaches a handler subscribed to both twice.
// Thread: every call is safe from any thread; handlers run on the logging thread.
// Failures: a failed console write is ignored; handler failures are written to stderr.
#pragma once

#include <string_view>

#include "platform/engine/log_message_event.h"
#include "platform/engine/log_type.h"

namespace hotshell::engine {

class Console {
 public:
  static void Log(std::string_view message) { Write(LogType::Log, message, {}); }
  static void LogWarning(std::string_view message) { Write(LogType::Warning, message, {}); }
  static void LogError(std::string_view message) { Write(LogType::Error, message, {}); }
  // `condition` is the text form of the error ("Kind: message").
  static void LogException(std::string_view condition, std::string_view stackTrace = {}) {
    Write(LogType::Exception, condition, stackTrace);
  }
  static void Write(LogType type, std::string_view condition, std::string_view stackTrace);

  // Raised on the main thread for messages logged there.
  static LogMessageEvent& MainThreadMessages();
  // Raised on the logging thread for every message.
  static LogMessageEvent& ThreadedMessages();
};

}  // namespace hotshell::engine
