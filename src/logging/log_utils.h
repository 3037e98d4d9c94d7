// LogUtils: the shell's one logging service.
//
// The four log calls put a level prefix and the local time on a message ("E/[ClientLog]:",
// time, ":", message), write it to the engine console and hand it to the on-screen console
// sink. Log and LogWarning are silent unless mIsShowLog (the development-build flag) is set.
// Between Init and Clear, every engine console message is also appended by OutPutLog to one
// file per log type under <persistent data>/log ("Error.log" ... "Exception.log") as
// "<time> [<type>] <message>\n<stack trace>\n"; a file that grows past 1,048,576 bytes is
// renamed to "<type>_<n>.log" (n counting from 0 in every process) and a new one begins.
//
// All state is process-wide and created on first use; the log directory is created by the first
// write. Thread: every call is safe from any thread. Each record is one append to a file opened
// for appending, so records never interleave; appends hold their file's lock shared and a
// rename holds it exclusive (LogFileLock), so no append runs while its file moves; different
// types never share a lock.
// Failures: an I/O failure while writing a log file is reported through LogException (and so
// lands in Exception.log); if reporting fails too, a line goes to stderr: no record is lost
// silently. A null message throws std::invalid_argument before anything is logged.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "build_config.h"
#include "logging/console_log_data.h"
#include "logging/log_file_lock.h"
#include "platform/engine/log_type.h"

namespace hotshell {

class LogUtils {
 public:
  using ConsoleSink = std::function<void(const ConsoleLogData&)>;

  // Size above which a log file is rotated (a file of exactly this size is kept).
  static constexpr long long kMaxLogFileBytes = 1048576;

  // When false, Log and LogWarning do nothing. Starts as the development-build flag.
  static inline std::atomic<bool> mIsShowLog{build::kDevelopmentBuild};

  // Subscribes OutPutLog to both engine log-message events / unsubscribes it.
  static void Init();
  static void Clear();

  // Replaces the on-screen console sink; an empty function removes it.
  static void SetAddLogInConsoleDelegate(ConsoleSink dele);
  // Calls the sink, if one is set, with {type, context}.
  static void AddLogInConsole(engine::LogType type, std::string_view context);

  static void Log(std::string_view message);
  static void Log(const char* message);
  static void LogWarning(std::string_view message);
  static void LogWarning(const char* message);
  static void LogError(std::string_view message);
  static void LogError(const char* message);
  // LogError for a record that must land in the log file once, whichever thread logs it (a
  // message logged on the main thread otherwise reaches OutPutLog through both log events and is
  // appended twice). The shell's records of script failures use it.
  static void LogErrorRecord(std::string_view message);
  // Logs at exception level, as an error whose text is "Exception: " and the prefixed message.
  static void LogException(std::string_view message);
  static void LogException(const char* message);
  // The error's text form ("<kind>: <what>") is the message.
  static void LogException(const std::exception& e);

  // The handler of the engine log events: appends one record and rotates.
  static void OutPutLog(std::string_view condition, std::string_view stackTrace,
                        engine::LogType type);

  // Creates the directory (and its parents) if it does not exist.
  static void DirectoryCreate(const std::string& dirName);
  // Appends in one write, creating the file if needed, holding the file's lock (shared) when it
  // has one.
  static void FileAppendText(const std::string& fileName, std::string_view content);
  // Renames the source (nothing if it is missing) holding its lock exclusive; fails if the
  // target exists.
  static void FileMove(const std::string& sourceFileName, const std::string& destFileName);
  // The lock of a file that lies directly in the log directory and is one of the five log
  // files; null otherwise.
  static LogFileLock* GetLogLocker(std::string_view fileName);

  // The log directory, the current file of a type, and a type's rotation counter.
  static const std::string& LogStorePath();
  static const std::string& LogFilePath(engine::LogType type);
  static int LogFileCount(engine::LogType type);
};

}  // namespace hotshell
