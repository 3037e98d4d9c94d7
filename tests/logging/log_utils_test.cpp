/*
 * Runs the logger against a temporary data directory and checks its two outputs: entries passed to
 * the console sink, collected in a list, and log files read back from disk. Log calls reach the
 * sink at once but reach the files only after Init has attached the file listener, while OutPutLog
 * writes a file directly and needs no Init. The logger's switch, sink, listener and rotation
 * counters are static, so each test starts with a reset and ends by detaching what it attached.
 * Where a worker thread logs, it is joined before the results are read.
 */
#include "logging/log_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "logging/log_utils_internal.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/console.h"
#include "platform/engine/main_thread.h"
#include "support/temp_dir.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using engine::LogType;

// Binary mode keeps the bytes as written. A missing file reads as an empty string, so a later
// search in it simply finds nothing.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Matches do not overlap, as each search resumes behind the last hit: "aa" occurs twice in "aaaa".
// The searched text must not be empty, or the position would never advance.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

class LogUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppPaths::SetPersistentDataPath(tmp_.path());
    internal::ResetLogStateForTesting();
    engine::MainThread::Bind();
    // Set here so that Log and LogWarning get through whatever the build type; TearDown restores
    // the build's default.
    LogUtils::mIsShowLog = true;
    LogUtils::SetAddLogInConsoleDelegate([this](const ConsoleLogData& d) {
      // Some tests log from worker threads, and the sink runs on the logging thread. Tests read
      // the list without the lock because those workers have been joined by then.
      std::lock_guard lock(mutex_);
      console_.push_back(d);
    });
  }
  void TearDown() override {
    LogUtils::Clear();
    // The sink captures the fixture, so it must go before the fixture does.
    LogUtils::SetAddLogInConsoleDelegate(nullptr);
    engine::MainThread::Unbind();
    LogUtils::mIsShowLog = build::kDevelopmentBuild;
  }

  std::string LogDir() const { return tmp_ / "log"; }
  std::string FileOf(const std::string& name) const { return LogDir() + "/" + name; }
  // One record as OutPutLog writes it, for its length.
  static std::string Record(LogType type, const std::string& condition, const std::string& stack) {
    // Only the length is of use, as the time may differ from that of the real record. The time
    // text has a fixed width, which keeps the length stable.
    return std::string(internal::LogTimeText()) + " [" + std::string(engine::LogTypeName(type)) +
           "] " + condition + "\n" + stack + "\n";
  }

  testing::TempDir tmp_;
  std::mutex mutex_;
  std::vector<ConsoleLogData> console_;
};

TEST_F(LogUtilsTest, PathsAndLocks) {
  EXPECT_EQ(LogUtils::LogStorePath(), LogDir());
  EXPECT_EQ(LogUtils::LogFilePath(LogType::Error), FileOf("Error.log"));
  EXPECT_EQ(LogUtils::LogFilePath(LogType::Exception), FileOf("Exception.log"));
  EXPECT_FALSE(fs::exists(LogDir()));  // not created at set-up
  // Locks belong to full paths inside the log directory: each log type's file has its own, while
  // an unknown name, another directory or a bare file name gets null.
  EXPECT_NE(LogUtils::GetLogLocker(FileOf("Warning.log")), nullptr);
  EXPECT_NE(LogUtils::GetLogLocker(FileOf("Warning.log")), LogUtils::GetLogLocker(FileOf("Log.log")));
  EXPECT_EQ(LogUtils::GetLogLocker(FileOf("Other.log")), nullptr);
  EXPECT_EQ(LogUtils::GetLogLocker(tmp_ / "Warning.log"), nullptr);
  EXPECT_EQ(LogUtils::GetLogLocker("Warning.log"), nullptr);
}

TEST_F(LogUtilsTest, ConsoleTextOfTheFourCalls) {
  const std::regex time_re(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
  LogUtils::Log("d");
  LogUtils::LogWarning("w");
  LogUtils::LogError("e");
  LogUtils::LogException("x");
  LogUtils::LogException(std::runtime_error("boom"));
  ASSERT_EQ(console_.size(), 5u);
  auto check = [&](const ConsoleLogData& d, LogType type, const std::string& prefix,
                   const std::string& message) {
    EXPECT_EQ(d.type, type);
    // Inside the lambda a failed ASSERT leaves only the lambda, before the prefix is cut off; the
    // remaining entries are still checked.
    ASSERT_EQ(d.log.rfind(prefix, 0), 0u) << d.log;
    std::string rest = d.log.substr(prefix.size());
    // The time takes 19 characters: 10 for the date, a space and 8 for the clock. The message
    // starts after the colon that follows.
    EXPECT_TRUE(std::regex_search(rest.substr(0, 19), time_re)) << d.log;
    EXPECT_EQ(rest.substr(19), ":" + message);
  };
  check(console_[0], LogType::Log, "D/[ClientLog]:", "d");
  check(console_[1], LogType::Warning, "W/[ClientLog]:", "w");
  check(console_[2], LogType::Error, "E/[ClientLog]:", "e");
  check(console_[3], LogType::Exception, "Exception: FAULT/[ClientLog]:", "x");
  // An exception object is logged with its type name before the message; plain text, as in the
  // entry above, is not.
  check(console_[4], LogType::Exception, "Exception: FAULT/[ClientLog]:", "std::runtime_error: boom");
}

TEST_F(LogUtilsTest, NullMessageFailsBeforeAnythingIsLogged) {
  // With the listener attached, a message that got past the null check would have created the log
  // directory, so its absence below proves something.
  LogUtils::Init();
  const char* missing = nullptr;
  EXPECT_THROW(LogUtils::LogError(missing), std::invalid_argument);
  EXPECT_THROW(LogUtils::Log(missing), std::invalid_argument);
  EXPECT_TRUE(console_.empty());
  EXPECT_FALSE(fs::exists(LogDir()));
}

TEST_F(LogUtilsTest, WithoutTheDevelopmentFlagOnlyErrorsAndExceptionsLog) {
  LogUtils::Init();
  LogUtils::mIsShowLog = false;
  LogUtils::Log("quiet");
  LogUtils::LogWarning("quiet");
  EXPECT_TRUE(console_.empty());
  // The directory appears with the first record written, not with Init.
  EXPECT_FALSE(fs::exists(LogDir()));
  LogUtils::LogError("loud");
  LogUtils::LogException("loud");
  EXPECT_EQ(console_.size(), 2u);
  EXPECT_NE(Slurp(FileOf("Error.log")).find("loud"), std::string::npos);
  EXPECT_NE(Slurp(FileOf("Exception.log")).find("loud"), std::string::npos);
  EXPECT_FALSE(fs::exists(FileOf("Log.log")));
  EXPECT_FALSE(fs::exists(FileOf("Warning.log")));
}

TEST_F(LogUtilsTest, MainThreadMessagesLandTwiceWorkerMessagesOnce) {
  LogUtils::Init();
  LogUtils::LogError("main-thread");
  // The worker is joined before the file is read, so its append is complete.
  std::thread([] { LogUtils::LogError("worker-thread"); }).join();
  std::string text = Slurp(FileOf("Error.log"));
  EXPECT_EQ(Count(text, "main-thread"), 2u);
  EXPECT_EQ(Count(text, "worker-thread"), 1u);
}

// The shell's failure records land once from either thread; the next plain error on the same
// thread is back to the usual two appends, and the console hears each record once.
TEST_F(LogUtilsTest, ErrorRecordsLandOnceFromAnyThread) {
  LogUtils::Init();
  LogUtils::LogErrorRecord("main-record");
  std::thread([] { LogUtils::LogErrorRecord("worker-record"); }).join();
  // Logged on the same thread as main-record, to show that single delivery ends with that call.
  LogUtils::LogError("plain-after");
  const std::string text = Slurp(FileOf("Error.log"));
  EXPECT_EQ(Count(text, "main-record"), 1u);
  EXPECT_EQ(Count(text, "worker-record"), 1u);
  EXPECT_EQ(Count(text, "plain-after"), 2u);
  EXPECT_EQ(console_.size(), 3u);
}

TEST_F(LogUtilsTest, ClearStopsTheFileListener) {
  LogUtils::Init();
  LogUtils::Clear();
  LogUtils::LogError("after clear");
  EXPECT_EQ(console_.size(), 1u);  // the console still gets it
  EXPECT_FALSE(fs::exists(LogDir()));
}

TEST_F(LogUtilsTest, RecordFormat) {
  LogUtils::OutPutLog("the condition", "frame 1\nframe 2", LogType::Warning);
  LogUtils::OutPutLog("no stack", "", LogType::Warning);
  std::string text = Slurp(FileOf("Warning.log"));
  // A record is a head line, the stack and a final newline, so an empty stack leaves a blank line:
  // "no stack\n\n".
  std::regex re(
      R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[Warning\] the condition\nframe 1\nframe 2\n)"
      R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[Warning\] no stack\n\n$)");
  EXPECT_TRUE(std::regex_match(text, re)) << text;
  // A value with no log file of its own is dropped without creating one.
  LogUtils::OutPutLog("ignored", "", static_cast<LogType>(7));
  EXPECT_EQ(fs::directory_iterator(LogDir())->path().filename(), "Warning.log");
}

TEST_F(LogUtilsTest, RotationHappensOnlyPastExactlyOneMebibyte) {
  // Measured first so that the filler can be sized to fit: limit minus record, plus the record
  // itself, is exactly the limit.
  const std::string record = Record(LogType::Error, "c", "");
  // Fill the file so that the next record brings it to exactly 1,048,576 bytes.
  fs::create_directories(LogDir());
  std::ofstream(FileOf("Error.log"), std::ios::binary)
      << std::string(LogUtils::kMaxLogFileBytes - record.size(), 'f');
  LogUtils::OutPutLog("c", "", LogType::Error);
  ASSERT_EQ(Record(LogType::Error, "c", "").size(), record.size());  // same second-independent length
  EXPECT_EQ(fs::file_size(FileOf("Error.log")), static_cast<uintmax_t>(LogUtils::kMaxLogFileBytes));
  EXPECT_FALSE(fs::exists(FileOf("Error_0.log")));
  // The count is still 0, as reaching the limit is allowed and only exceeding it rotates.
  EXPECT_EQ(LogUtils::LogFileCount(LogType::Error), 0);

  LogUtils::OutPutLog("c", "", LogType::Error);  // one byte and more past the limit
  EXPECT_FALSE(fs::exists(FileOf("Error.log")));
  // Size is checked after the append, so the record that crosses the limit goes with the rotated
  // file, whose size is the limit plus one record.
  EXPECT_EQ(fs::file_size(FileOf("Error_0.log")),
            static_cast<uintmax_t>(LogUtils::kMaxLogFileBytes + record.size()));
  EXPECT_EQ(LogUtils::LogFileCount(LogType::Error), 1);

  LogUtils::OutPutLog("next", "", LogType::Error);  // a new file under the plain name
  EXPECT_EQ(fs::file_size(FileOf("Error.log")), Record(LogType::Error, "next", "").size());
}

TEST_F(LogUtilsTest, AnExistingRotationTargetIsReportedAndTheNextNumberTried) {
  LogUtils::Init();
  fs::create_directories(LogDir());
  // The counter starts at 0 after the reset, so the first rotation picks this name and finds it
  // taken.
  std::ofstream(FileOf("Log_0.log")) << "from an earlier process";
  std::ofstream(FileOf("Log.log"), std::ios::binary)
      << std::string(LogUtils::kMaxLogFileBytes, 'f');
  // Run on a worker because a failure report made there reaches the file listener once, not twice
  // as on the main thread.
  std::thread([] { LogUtils::OutPutLog("over", "", LogType::Log); }).join();
  EXPECT_EQ(Slurp(FileOf("Log_0.log")), "from an earlier process");
  EXPECT_TRUE(fs::exists(FileOf("Log.log")));  // keeps growing
  // The counter moves on although the move failed; otherwise every later rotation would try the
  // taken name again.
  EXPECT_EQ(LogUtils::LogFileCount(LogType::Log), 1);
  std::string exceptions = Slurp(FileOf("Exception.log"));
  EXPECT_NE(exceptions.find("FAULT/[ClientLog]:"), std::string::npos);
  EXPECT_NE(exceptions.find("Log.log"), std::string::npos);

  // Log.log is still over the limit, so this append rotates again, now to number 1.
  std::thread([] { LogUtils::OutPutLog("over again", "", LogType::Log); }).join();
  EXPECT_FALSE(fs::exists(FileOf("Log.log")));
  EXPECT_TRUE(fs::exists(FileOf("Log_1.log")));
}

TEST_F(LogUtilsTest, AFailedAppendIsReportedNeverLostSilently) {
  LogUtils::Init();
  // Opening a directory for appending fails, which forces the error without changing permissions.
  fs::create_directories(FileOf("Error.log"));  // a directory where the file should be
  std::thread([] { LogUtils::OutPutLog("lost record", "", LogType::Error); }).join();
  std::string exceptions = Slurp(FileOf("Exception.log"));
  EXPECT_NE(exceptions.find("FAULT/[ClientLog]:"), std::string::npos);
  EXPECT_NE(exceptions.find("Error.log"), std::string::npos);

  // When the report cannot be written either, a line goes to stderr.
  fs::remove(FileOf("Exception.log"));
  // Now the file that receives failure reports is blocked as well, leaving stderr as the last way
  // out.
  fs::create_directories(FileOf("Exception.log"));
  ::testing::internal::CaptureStderr();
  std::thread([] { LogUtils::OutPutLog("lost again", "", LogType::Error); }).join();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("log record lost"), std::string::npos) << err;
}

TEST_F(LogUtilsTest, FourThreadsWithRotationKeepEveryRecordWhole) {
  constexpr int kThreads = 4;
  constexpr int kRecords = 2500;
  const std::string payload(600, 'p');  // about 2.5 MiB in all: two rotations at least
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop changes it; the payload can be a reference
    // since all threads are joined while it is still alive.
    threads.emplace_back([t, &payload] {
      for (int i = 0; i < kRecords; ++i) {
        LogUtils::OutPutLog("T" + std::to_string(t) + "#" + std::to_string(i) + " " + payload,
                            "stack", LogType::Error);
      }
    });
  }
  for (auto& th : threads) th.join();

  // Each record has its own id, such as "T2#17", so a failed insert means a duplicate and a short
  // set means a lost record.
  std::set<std::string> seen;
  size_t files = 0;
  const std::regex line_re(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[Error\] (T\d#\d+) (p+)$)");
  for (const auto& entry : fs::directory_iterator(LogDir())) {
    std::string name = entry.path().filename().string();
    ASSERT_TRUE(name == "Error.log" || std::regex_match(name, std::regex(R"(Error_\d+\.log)"))) << name;
    ++files;
    if (name != "Error.log") {
      // A file is renamed only after an append took it past the limit, so a rotated file at or
      // below it would mean a rotation too early.
      EXPECT_GT(entry.file_size(), static_cast<uintmax_t>(LogUtils::kMaxLogFileBytes));
    }
    std::ifstream in(entry.path());
    std::string head, stack;
    while (std::getline(in, head)) {
      // The stack is a single line here, so each record is exactly two lines; text from another
      // thread mixed in would break the pairing or the pattern.
      ASSERT_TRUE(std::getline(in, stack));
      std::smatch m;
      ASSERT_TRUE(std::regex_match(head, m, line_re)) << "torn record in " << name;
      EXPECT_EQ(m[2].length(), static_cast<long>(payload.size()));
      EXPECT_EQ(stack, "stack");
      EXPECT_TRUE(seen.insert(m[1]).second) << "duplicate " << m[1];
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kRecords));
  // The payloads alone come to 10,000 x 600 = 6,000,000 bytes against 1,048,576 per file, so three
  // files is a low floor.
  EXPECT_GE(files, 3u);
  // The counter covers rotated files only, so the active Error.log is left out.
  EXPECT_EQ(static_cast<size_t>(LogUtils::LogFileCount(LogType::Error)), files - 1);
  EXPECT_FALSE(fs::exists(FileOf("Exception.log")));  // no failure along the way
}

TEST_F(LogUtilsTest, FileHelpers) {
  LogUtils::DirectoryCreate(tmp_ / "x/y");
  EXPECT_TRUE(fs::is_directory(tmp_ / "x/y"));
  LogUtils::FileAppendText(tmp_ / "x/y/f.txt", "a");
  LogUtils::FileAppendText(tmp_ / "x/y/f.txt", "b");
  EXPECT_EQ(Slurp(tmp_ / "x/y/f.txt"), "ab");
  LogUtils::FileMove(tmp_ / "x/missing", tmp_ / "x/other");  // no source: nothing happens
  EXPECT_FALSE(fs::exists(tmp_ / "x/other"));
  LogUtils::FileMove(tmp_ / "x/y/f.txt", tmp_ / "z/g.txt");  // target directory created
  EXPECT_EQ(Slurp(tmp_ / "z/g.txt"), "ab");
  std::ofstream(tmp_ / "x/h") << "h";
  // An existing target is never overwritten: the move throws and both files stay. Rotation depends
  // on this to keep older logs.
  EXPECT_THROW(LogUtils::FileMove(tmp_ / "x/h", tmp_ / "z/g.txt"), std::system_error);
  EXPECT_EQ(Slurp(tmp_ / "z/g.txt"), "ab");
}

TEST_F(LogUtilsTest, SinkCanBeReplacedAndRemoved) {
  std::vector<std::string> other;
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) { other.push_back(d.log); });
  // Called directly, the sink gets the text as it is, without prefix or time.
  LogUtils::AddLogInConsole(LogType::Assert, "text");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0], "text");
  EXPECT_TRUE(console_.empty());
  // Also needed because the lambda refers to a local list that ends with this test.
  LogUtils::SetAddLogInConsoleDelegate(nullptr);
  LogUtils::AddLogInConsole(LogType::Assert, "nobody listens");  // no sink: nothing happens
  EXPECT_EQ(other.size(), 1u);
}

}  // namespace
}  // namespace hotshell
