#include "platform/engine/console.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/main_thread.h"

namespace hotshell::engine {
namespace {

struct Seen {
  std::string where;
  std::string condition;
  std::string stack;
  LogType type;
};

std::mutex g_mutex;
std::vector<Seen> g_seen;

void OnMain(std::string_view c, std::string_view s, LogType t) {
  std::lock_guard lock(g_mutex);
  g_seen.push_back({"main", std::string(c), std::string(s), t});
}
void OnThreaded(std::string_view c, std::string_view s, LogType t) {
  std::lock_guard lock(g_mutex);
  g_seen.push_back({"threaded", std::string(c), std::string(s), t});
}
void Throws(std::string_view, std::string_view, LogType) { throw std::runtime_error("handler"); }

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    MainThread::Bind();
  }
  void TearDown() override {
    Console::MainThreadMessages().Remove(&OnMain);
    Console::ThreadedMessages().Remove(&OnThreaded);
    MainThread::Unbind();
  }
};

TEST_F(ConsoleTest, MainThreadMessagesRaiseBothEventsWorkerMessagesOnlyTheThreadedOne) {
  Console::MainThreadMessages().Add(&OnMain);
  Console::ThreadedMessages().Add(&OnThreaded);
  ::testing::internal::CaptureStdout();
  Console::Log("hello");
  std::thread([] { Console::LogWarning("from worker"); }).join();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "hello\nfrom worker\n");
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].where, "main");
  EXPECT_EQ(g_seen[0].condition, "hello");
  EXPECT_EQ(g_seen[0].type, LogType::Log);
  EXPECT_EQ(g_seen[1].where, "threaded");
  EXPECT_EQ(g_seen[2].where, "threaded");
  EXPECT_EQ(g_seen[2].type, LogType::Warning);
}

TEST_F(ConsoleTest, ErrorsGoToStderrWithTheirStack) {
  Console::ThreadedMessages().Add(&OnThreaded);
  ::testing::internal::CaptureStderr();
  Console::LogError("bad");
  Console::LogException("Exception: worse", "at frame");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "bad\nException: worse\nat frame\n");
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].type, LogType::Exception);
  EXPECT_EQ(g_seen[1].stack, "at frame");
}

TEST_F(ConsoleTest, HandlersAddedTwiceRunTwiceAndRemoveDropsOne) {
  LogMessageEvent event;
  event.Add(&OnThreaded);
  event.Add(&OnThreaded);
  event.Raise("x", "", LogType::Log);
  EXPECT_EQ(g_seen.size(), 2u);
  event.Remove(&OnThreaded);
  event.Raise("x", "", LogType::Log);
  EXPECT_EQ(g_seen.size(), 3u);
  event.Remove(&OnThreaded);
  event.Remove(&OnThreaded);  // not there: ignored
  event.Raise("x", "", LogType::Log);
  EXPECT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST_F(ConsoleTest, AFailingHandlerDoesNotStopTheOthers) {
  LogMessageEvent event;
  event.Add(&Throws);
  event.Add(&OnThreaded);
  ::testing::internal::CaptureStderr();
  event.Raise("x", "", LogType::Error);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("handler"), std::string::npos);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(ConsoleTest, NoThreadIsMainUntilOneIsBound) {
  MainThread::Unbind();
  EXPECT_FALSE(MainThread::IsCurrent());
  MainThread::Bind();
  EXPECT_TRUE(MainThread::IsCurrent());
  bool other = true;
  std::thread([&] { other = MainThread::IsCurrent(); }).join();
  EXPECT_FALSE(other);
}

}  // namespace
}  // namespace hotshell::engine
