// Timer lines as script code registers them, by the thousand: a real module in the real runtime
// and the engine on a manual clock. The shell keeps each listed line's script object and each
// script callback in one table per domain; these cases check what script code sees of that.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/registry_module.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_object_table.h"
#include "shell/method_manager.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;

class ScriptTimerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("script_timer_test_" + std::to_string(::getpid()));
    testing::SetUpRegistryWithModule(root_, "9.9", "timer_mod", HOTSHELL_TIMER_MOD);
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  void SetUp() override {
    engine.Tick();
    engine.time().SetMaximumDeltaTime(1000.0f);
    MethodManager::Singleton()->Init("timer_mod", "1");
    TimerManager::Singleton()->ClearLines();
  }

  runtime::ScriptDomain& Domain() { return *MethodManager::Singleton()->AppDomain(); }
  // A static method of timer_mod.Probe with at most one int argument; a string result as text.
  std::string Call(const char* method, int32_t* arg = nullptr) {
    void* args[1] = {arg};
    MonoObject* r = Domain().Invoke(Domain().FindType("timer_mod.Probe").FindMethod(method, arg ? 1 : 0), nullptr,
                                    arg ? args : nullptr);
    return r ? runtime::ToUtf8(reinterpret_cast<MonoString*>(r)) : std::string();
  }
  // One frame: finalizer work queued for the main loop runs, then the lines update.
  void Frame(double seconds) {
    clock->Advance(seconds);
    engine.Tick();
    TimerManager::Singleton()->Update();
  }

  static inline fs::path root_;
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{clock};
};

// More lines than the table's first array holds, kept by script code only through ids and weak
// references: while listed, each stays one object (found by id, handed to its callback) through
// collections; once the lines have left, their objects are released and every slot is given back.
TEST_F(ScriptTimerTest, ListedLinesKeepTheirObjectThroughCollectionsAndReleaseItWhenTheyLeave) {
  int32_t count = 3000;  // 2000 with callbacks
  Call("RegisterMany", &count);
  EXPECT_EQ(Call("Census"), "3000,3000,0,0");
  Frame(0.5);
  EXPECT_EQ(Call("Census"), "3000,3000,0,0");
  Frame(0.5);  // every line ends
  EXPECT_EQ(Call("Census"), "3000,3000,2000,2000");
  Frame(0.1);  // and leaves
  EXPECT_TRUE(TimerManager::Singleton()->lines().empty());
  Call("Collect");
  Frame(0.1);  // the released objects' lines go on the main loop
  Call("Collect");
  Frame(0.1);
  // The collector scans thread stacks conservatively: a stale word there may keep an object or two
  // (and the line and callback behind it) alive, never the thousands a leak would.
  int alive = 0, found = 0, fired = 0, fired_with_object = 0;
  ASSERT_EQ(std::sscanf(Call("Census").c_str(), "%d,%d,%d,%d", &alive, &found, &fired, &fired_with_object), 4);
  EXPECT_LE(alive, 2);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(fired, 2000);
  EXPECT_EQ(fired_with_object, 2000);
  EXPECT_LE(Domain().ObjectTable()->Count(), static_cast<size_t>(alive));
}

// A line that has left the manager has no table entry any more; a call that script code makes on
// it still hands the callback the object it was made on.
TEST_F(ScriptTimerTest, ALineThatLeftCallsBackWithTheObjectScriptCodeCalls) {
  Call("KeepOne");
  Frame(0.1);
  EXPECT_TRUE(TimerManager::Singleton()->lines().empty());
  Call("Collect");
  EXPECT_EQ(Call("ResetKept"), "same;same;");
}

// A permanent line's script callback is held by the shell alone, through collections, until the
// line is unregistered.
TEST_F(ScriptTimerTest, PermanentLineCallsItsScriptCallbackUntilUnregistered) {
  Call("StartPermanent");
  EXPECT_EQ(Call("Beats"), "1");  // at once
  for (int i = 0; i < 6; ++i) {
    Call("Collect");
    Frame(1.0);
  }
  EXPECT_EQ(Call("Beats"), "4");  // and at 2, 4 and 6 seconds
  Call("StopPermanent");
  Frame(2.0);
  Frame(2.0);
  EXPECT_EQ(Call("Beats"), "4");
  EXPECT_TRUE(TimerManager::Singleton()->lines().empty());
}

}  // namespace
}  // namespace hotshell
