// The one route of caught failures: what reaches the error log, how repeats are counted, and that
// no shell-internal type name shows. Records are read from the engine console's error messages,
// which every build writes (and which LogUtils stores in Error.log).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "hotfix/script_faults.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

// A function-local static, because Capture is a plain function and has no fixture to write to.
std::vector<std::string>& Errors() {
  static std::vector<std::string> errors;
  return errors;
}

// Kept as a named function so that TearDown can remove the same handler that SetUp added. Other
// log types are ignored, so the size of Errors() is the number of error records.
void Capture(std::string_view condition, std::string_view, engine::LogType type) {
  if (type == engine::LogType::Error) Errors().emplace_back(condition);
}

class ScriptFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fault table and its counter are static. Without the reset, a failure reported by one
    // test could count as a repeat in the next and never be written.
    ScriptFaults::ResetForTesting();
    ScriptFaults::SetClockForTesting([this] { return now_; });
    Errors().clear();
    engine::Console::ThreadedMessages().Add(&Capture);
  }
  void TearDown() override {
    engine::Console::ThreadedMessages().Remove(&Capture);
    // The clock lambda reads now_ through the fixture, so it has to be taken out before the
    // fixture is destroyed.
    ScriptFaults::SetClockForTesting(nullptr);
    ScriptFaults::ResetForTesting();
  }
  static void Fail(std::string_view where, const std::string& message) {
    ScriptFaults::Report(where, std::make_exception_ptr(std::runtime_error(message)));
  }
  // The text after the log prefix and time ("E/[ClientLog]:<time>:").
  static std::string Body(const std::string& line) {
    // The time itself contains colons, so the search is for the whole phrase; adding 1 steps over
    // the colon in front of it. A line without the phrase comes back whole, which makes a failed
    // comparison show the full text.
    const size_t at = line.find(":Exception in ");
    return at == std::string::npos ? line : line.substr(at + 1);
  }
  // Time moves only when a test changes this value, so window lengths are exact.
  double now_ = 100.0;
};

TEST_F(ScriptFaultsTest, RecordNamesPlaceAndTheClassScriptCodeSees) {
  // Native errors are shown under a script class name: invalid_argument becomes
  // System.ArgumentException and runtime_error the general System.Exception. A script exception
  // keeps its own text and stack, less the trailing space. The int has neither type nor message to
  // show, hence "unknown failure".
  struct Case {
    std::exception_ptr error;
    std::string body;
  } cases[] = {
      {std::make_exception_ptr(std::runtime_error("boom")), "Exception in Update: System.Exception: boom"},
      {std::make_exception_ptr(std::invalid_argument("bad")), "Exception in Update: System.ArgumentException: bad"},
      {std::make_exception_ptr(runtime::ScriptError(runtime::ScriptErrorKind::kInvalidCast, "no adapter")),
       "Exception in Update: System.InvalidCastException: no adapter"},
      {std::make_exception_ptr(runtime::ScriptException(
           "System.NullReferenceException: Object reference not set\n  at m.ClientApp.Update () in /src/ClientApp.cs:12 ",
           "System.NullReferenceException", "Object reference not set", nullptr)),
       "Exception in Update: System.NullReferenceException: Object reference not set\n"
       "  at m.ClientApp.Update () in /src/ClientApp.cs:12"},
      {std::make_exception_ptr(42), "Exception in Update: System.Exception: unknown failure"},
  };
  for (const Case& c : cases) {
    Errors().clear();
    ScriptFaults::ResetForTesting();
    ScriptFaults::Report("Update", c.error);
    ASSERT_EQ(Errors().size(), 1u) << c.body;
    EXPECT_EQ(Body(Errors()[0]), c.body);
    EXPECT_EQ(Errors()[0].find("std::"), std::string::npos);
    EXPECT_EQ(Errors()[0].find("hotshell::"), std::string::npos);
  }
}

TEST_F(ScriptFaultsTest, RepeatsAreCountedThenSummedUpOncePerWindow) {
  const std::string boom = "boom";
  Fail("TimeLine callback", boom);                  // written in full
  // Ends at 105.9, still inside the window opened at 100.
  for (int i = 0; i < 59; ++i) {
    now_ += 0.1;
    Fail("TimeLine callback", boom);                // counted, the window is open
  }
  ASSERT_EQ(Errors().size(), 1u);
  now_ = 100.0 + ScriptFaults::kRepeatWindowSeconds;  // the window closes with this repeat
  Fail("TimeLine callback", boom);
  ASSERT_EQ(Errors().size(), 2u);
  // The 60 are the 59 silent repeats plus the one that closed the window; the first report had its
  // own record.
  EXPECT_EQ(Body(Errors()[1]),
            "Exception in TimeLine callback: System.Exception: boom (repeated 60 times in the last 10 s)");
  // The next window opened at 110, so at 113 one repeat is pending and the flush reports 3 s
  // rather than the full 10.
  now_ += 3;
  Fail("TimeLine callback", boom);
  EXPECT_EQ(Errors().size(), 2u);
  ScriptFaults::Flush();                            // the player flushes before it exits
  ASSERT_EQ(Errors().size(), 3u);
  EXPECT_EQ(Body(Errors()[2]),
            "Exception in TimeLine callback: System.Exception: boom (repeated 1 times in the last 3 s)");
  ScriptFaults::Flush();                            // nothing pending: nothing written
  EXPECT_EQ(Errors().size(), 3u);
  // Every report counts, written or not: 1 + 59 + 1 + 1 = 62. Summaries add nothing.
  EXPECT_EQ(ScriptFaults::Count(), 62);
}

TEST_F(ScriptFaultsTest, AnotherPlaceOrMessageIsAFailureOfItsOwn) {
  Fail("Update", "boom");
  Fail("LateUpdate", "boom");
  Fail("Update", "other");
  // Same place and same message as the first call, so it is only counted, and three records remain
  // for four reports.
  Fail("Update", "boom");
  ASSERT_EQ(Errors().size(), 3u);
  EXPECT_EQ(Body(Errors()[1]), "Exception in LateUpdate: System.Exception: boom");
  EXPECT_EQ(Body(Errors()[2]), "Exception in Update: System.Exception: other");
}

TEST_F(ScriptFaultsTest, TheOldestTrackedFailureIsSummedUpWhenTheTableIsFull) {
  Fail("place 0", "boom");
  Fail("place 0", "boom");  // one repeat pending
  // Together with place 0 this fills the table exactly, so nothing has been pushed out yet.
  for (size_t i = 1; i < ScriptFaults::kMaxTracked; ++i) Fail("place " + std::to_string(i), "boom");
  const size_t before = Errors().size();
  Fail("one more place", "boom");
  // Two records: the pending summary of place 0, written first so that its repeat is not lost,
  // then the new failure. The clock has not moved, hence "0 s".
  ASSERT_EQ(Errors().size(), before + 2);
  EXPECT_EQ(Body(Errors()[before]), "Exception in place 0: System.Exception: boom (repeated 1 times in the last 0 s)");
  Fail("place 0", "boom");  // forgotten: written in full again
  EXPECT_EQ(Body(Errors().back()), "Exception in place 0: System.Exception: boom");
}

TEST_F(ScriptFaultsTest, EngineFailuresTakeTheRouteOnceInstalled) {
  engine::Engine::SetFailureReporter(&ScriptFaults::Report);
  engine::Engine::ReportFailure("routine", std::make_exception_ptr(std::runtime_error("step failed")));
  // The reporter is static, so it is removed before the ASSERT below, which could leave the test
  // early.
  engine::Engine::SetFailureReporter(nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Body(Errors()[0]), "Exception in routine: System.Exception: step failed");
  EXPECT_EQ(ScriptFaults::Count(), 1);
}

}  // namespace
}  // namespace hotshell
