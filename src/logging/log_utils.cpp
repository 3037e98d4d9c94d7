#include "logging/log_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <shared_mutex>
#include <stdexcept>
#include <system_error>

#include "logging/log_utils_internal.h"
#include "platform/engine/console.h"
#include "util/exception_text.h"
#include "util/path_utils.h"
#include "util/string_utils.h"
#include "util/unique_fd.h"

namespace hotshell {

using engine::LogType;

namespace {

constexpr std::string_view kLockNames[engine::kLogTypeCount] = {
    "Error.log", "Assert.log", "Warning.log", "Log.log", "Exception.log"};

struct LogState {
  LogState() { ComputePaths(); }

  void ComputePaths() {
    store_path = PathUtils::CombinePath({PathUtils::PersistentDataPath(), "log"});
    if (store_path.size() > 1 && store_path.back() == '/') store_path.pop_back();
    for (int t = 0; t < engine::kLogTypeCount; ++t) {
      file_path[t] = PathUtils::CombinePath({store_path, kLockNames[t]});
      count[t].store(0);
    }
  }

  std::string store_path;                        // the log directory
  std::string file_path[engine::kLogTypeCount];  // the current file of each type
  std::atomic<int> count[engine::kLogTypeCount];  // rotation counters
  LogFileLock locks[engine::kLogTypeCount];       // one per file, keyed by kLockNames
  std::atomic<unsigned> rotations[engine::kLogTypeCount] = {};  // bumped by each rename, under the lock

  std::mutex sink_mutex;
  std::shared_ptr<const LogUtils::ConsoleSink> sink;
  std::atomic<bool> has_sink{false};
};

LogState& State() {
  static LogState state;
  return state;
}

// The log type whose file `fileName` is (directly in the log directory), or -1.
int LogFileIndex(std::string_view fileName) {
  LogState& s = State();
  size_t slash = fileName.rfind('/');
  if (slash == std::string_view::npos || fileName.substr(0, slash) != s.store_path) return -1;
  std::string_view name = fileName.substr(slash + 1);
  for (int t = 0; t < engine::kLogTypeCount; ++t) {
    if (name == kLockNames[t]) return t;
  }
  return -1;
}

std::system_error Errno(std::string_view what, const std::string& path) {
  int error = errno;  // before anything below can change it
  return std::system_error(error, std::generic_category(), std::string(what) + " " + path);
}

// Opens `path` for appending, creating the file, and the directory when it is missing.
int OpenForAppend(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ENOENT) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) LogUtils::DirectoryCreate(path.substr(0, slash));
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  }
  if (fd < 0) throw Errno("cannot open", path);
  return fd;
}

// Closes the descriptor when it goes; Close() reports a failed close.
class AppendFile {
 public:
  explicit AppendFile(const std::string& path) : path_(path), fd_(OpenForAppend(path)) {}

  void Reopen() {
    Close();
    fd_.Reset(OpenForAppend(path_));
  }
  // Writes all of `content` in one append and returns the file's length right after it.
  long long Append(std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
      ssize_t n = ::write(fd_.get(), p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw Errno("cannot append to", path_);
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) throw Errno("cannot read the length of", path_);
    return static_cast<long long>(st.st_size);
  }
  void Close() {
    if (const int error = fd_.Close()) {
      errno = error;
      throw Errno("cannot close", path_);
    }
  }

 private:
  const std::string& path_;
  UniqueFd fd_;
};

// Renames `source` to `dest` without ever replacing an existing `dest` (an earlier process's
// rotated file). A missing source is no error. The caller holds the source's lock, if any.
void MoveUnlocked(const std::string& source, const std::string& dest) {
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno == ENOENT) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) return;  // the source went meanwhile
    throw Errno("cannot move", source);
  }
  if (errno != EINVAL && errno != ENOSYS) throw Errno("cannot move " + source + " to", dest);
  // A file system without the no-replace rename: link (fails if the target exists), unlink.
  if (::link(source.c_str(), dest.c_str()) != 0) throw Errno("cannot move " + source + " to", dest);
  if (::unlink(source.c_str()) != 0) throw Errno("cannot remove", source);
}

// The local time as text, worked out once per second per thread.
struct TimeText {
  std::time_t second = -1;
  char text[32] = {0};
  size_t length = 0;
};

std::string_view NowText() {
  thread_local TimeText cache;
  std::time_t now = std::time(nullptr);
  if (now != cache.second) {
    std::tm local {};
    localtime_r(&now, &local);
    cache.length = std::strftime(cache.text, sizeof cache.text, "%Y-%m-%d %H:%M:%S", &local);
    cache.second = now;
  }
  return {cache.text, cache.length};
}

std::string ConsoleText(std::string_view prefix, std::string_view message) {
  return StringUtils::LinkText({prefix, NowText(), ":", message});
}

const char* Required(const char* message) {
  if (message == nullptr) throw std::invalid_argument("log message is null");
  return message;
}

// Reports a failed write of a log record. The report is itself logged (to Exception.log); a
// failure while reporting goes to stderr instead, so nothing is lost silently and nothing loops.
void ReportWriteFailure(const std::system_error& error, std::string_view condition) {
  thread_local bool reporting = false;
  if (!reporting) {
    reporting = true;
    try {
      LogUtils::LogException(error);
    } catch (...) {
    }
    reporting = false;
    return;
  }
  std::string line = StringUtils::LinkText({"FAULT/[ClientLog]:", NowText(), ":",
                                            "log record lost (", ExceptionText(error), "): ",
                                            condition, "\n"});
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

namespace internal {

void ResetLogStateForTesting() { State().ComputePaths(); }
std::string_view LogTimeText() { return NowText(); }

}  // namespace internal

// ---- listener and sink ------------------------------------------------------------------------
void LogUtils::Init() {
  State();
  engine::Console::MainThreadMessages().Add(&LogUtils::OutPutLog);
  engine::Console::ThreadedMessages().Add(&LogUtils::OutPutLog);
}

void LogUtils::Clear() {
  engine::Console::MainThreadMessages().Remove(&LogUtils::OutPutLog);
  engine::Console::ThreadedMessages().Remove(&LogUtils::OutPutLog);
}

void LogUtils::SetAddLogInConsoleDelegate(ConsoleSink dele) {
  LogState& s = State();
  std::lock_guard lock(s.sink_mutex);
  if (dele) {
    s.sink = std::make_shared<const ConsoleSink>(std::move(dele));
  } else {
    s.sink.reset();
  }
  s.has_sink.store(s.sink != nullptr, std::memory_order_release);
}

void LogUtils::AddLogInConsole(LogType type, std::string_view context) {
  LogState& s = State();
  if (!s.has_sink.load(std::memory_order_acquire)) return;
  std::shared_ptr<const ConsoleSink> sink;
  {
    std::lock_guard lock(s.sink_mutex);
    sink = s.sink;
  }
  if (sink) (*sink)(ConsoleLogData{type, std::string(context)});
}

// ---- the four log calls -----------------------------------------------------------------------
namespace {

// Writes the prefixed text to the engine console at `type` and hands it to the on-screen console.
void Emit(std::string_view prefix, LogType type, std::string_view message) {
  std::string text = ConsoleText(prefix, message);
  engine::Console::Write(type, text, {});
  LogUtils::AddLogInConsole(type, text);
}

}  // namespace

void LogUtils::Log(std::string_view message) {
  if (mIsShowLog.load(std::memory_order_relaxed)) Emit("D/[ClientLog]:", LogType::Log, message);
}
void LogUtils::Log(const char* message) {
  if (mIsShowLog.load(std::memory_order_relaxed)) Log(std::string_view(Required(message)));
}

void LogUtils::LogWarning(std::string_view message) {
  if (mIsShowLog.load(std::memory_order_relaxed)) Emit("W/[ClientLog]:", LogType::Warning, message);
}
void LogUtils::LogWarning(const char* message) {
  if (mIsShowLog.load(std::memory_order_relaxed)) LogWarning(std::string_view(Required(message)));
}

void LogUtils::LogError(std::string_view message) { Emit("E/[ClientLog]:", LogType::Error, message); }
void LogUtils::LogError(const char* message) { LogError(std::string_view(Required(message))); }

namespace {
// Set while LogErrorRecord logs on this thread: kOnce before the first append, kDone after it.
enum class SingleAppend { kOff, kOnce, kDone };
thread_local SingleAppend t_single_append = SingleAppend::kOff;
}  // namespace

void LogUtils::LogErrorRecord(std::string_view message) {
  struct Reset {
    ~Reset() { t_single_append = SingleAppend::kOff; }
  } reset;
  t_single_append = SingleAppend::kOnce;
  LogError(message);
}

void LogUtils::LogException(std::string_view message) {
  // The message is wrapped in a plain error object; its text form names the kind.
  std::string wrapped = StringUtils::LinkText({"Exception: ", ConsoleText("FAULT/[ClientLog]:", message)});
  engine::Console::LogException(wrapped);
  AddLogInConsole(LogType::Exception, wrapped);
}
void LogUtils::LogException(const char* message) { LogException(std::string_view(Required(message))); }
void LogUtils::LogException(const std::exception& e) { LogException(std::string_view(ExceptionText(e))); }

// ---- files ------------------------------------------------------------------------------------
void LogUtils::OutPutLog(std::string_view condition, std::string_view stackTrace, LogType type) {
  if (!engine::IsKnownLogType(type)) return;
  if (t_single_append == SingleAppend::kDone) return;
  if (t_single_append == SingleAppend::kOnce) t_single_append = SingleAppend::kDone;
  LogState& s = State();
  const int t = static_cast<int>(type);
  thread_local std::string record;
  record.clear();
  record.append(NowText()).append(" [").append(engine::LogTypeName(type)).append("] ");
  record.append(condition).append("\n").append(stackTrace).append("\n");
  try {
    // Opening and closing run outside the file's lock. The append holds it shared: one write to
    // a file opened for appending lands whole, so threads logging the same type overlap and
    // their records never interleave. A rename holds it exclusive. A file opened just before
    // another thread renamed it is opened again, so every record goes to the current file; the
    // thread whose record took the file past the limit renames it, unless another one did so
    // first, so a rotated file always grew past the limit and no number is skipped. The
    // directory is created when the open finds it missing (the first write after a fresh
    // install), which saves a look-up per record.
    unsigned generation = s.rotations[t].load(std::memory_order_acquire);
    AppendFile file(s.file_path[t]);
    long long length = 0;
    {
      std::shared_lock lock(s.locks[t]);
      unsigned now = s.rotations[t].load(std::memory_order_acquire);
      if (now != generation) {
        file.Reopen();
        generation = now;
      }
      length = file.Append(record);
    }
    file.Close();
    if (length > kMaxLogFileBytes) {
      std::unique_lock lock(s.locks[t]);
      if (s.rotations[t].load(std::memory_order_relaxed) == generation) {
        int n = s.count[t].fetch_add(1);  // counts even if the move fails
        MoveUnlocked(s.file_path[t],
                     StringUtils::LinkText({s.store_path, "/", engine::LogTypeName(type), "_",
                                            std::to_string(n), ".log"}));
        // Only after the rename: a thread that reads the new number opens the new file.
        s.rotations[t].fetch_add(1, std::memory_order_release);
      }
    }
  } catch (const std::system_error& error) {
    ReportWriteFailure(error, condition);  // outside the lock: the report logs again
  }
}

void LogUtils::DirectoryCreate(const std::string& dirName) {
  struct stat st {};
  if (::stat(dirName.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  PathUtils::DirectoryCreate(dirName, true);
}

void LogUtils::FileAppendText(const std::string& fileName, std::string_view content) {
  LogFileLock* lock = GetLogLocker(fileName);
  std::shared_lock<LogFileLock> guard;
  if (lock != nullptr) guard = std::shared_lock<LogFileLock>(*lock);
  AppendFile file(fileName);
  file.Append(content);
  file.Close();
}

void LogUtils::FileMove(const std::string& sourceFileName, const std::string& destFileName) {
  struct stat st {};
  if (::stat(sourceFileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  size_t slash = destFileName.rfind('/');
  if (slash != std::string::npos && slash > 0) DirectoryCreate(destFileName.substr(0, slash));
  int t = LogFileIndex(sourceFileName);
  if (t < 0) {
    MoveUnlocked(sourceFileName, destFileName);
    return;
  }
  LogState& s = State();
  std::unique_lock lock(s.locks[t]);
  MoveUnlocked(sourceFileName, destFileName);
  s.rotations[t].fetch_add(1, std::memory_order_release);  // appenders open the new file
}

LogFileLock* LogUtils::GetLogLocker(std::string_view fileName) {
  int t = LogFileIndex(fileName);
  return t < 0 ? nullptr : &State().locks[t];
}

const std::string& LogUtils::LogStorePath() { return State().store_path; }
const std::string& LogUtils::LogFilePath(LogType type) {
  return State().file_path[static_cast<int>(type)];
}
int LogUtils::LogFileCount(LogType type) { return State().count[static_cast<int>(type)].load(); }

}  // namespace hotshell
