// MethodManager against the real runtime, real modules on local storage and the real engine.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hotfix/bindings/call_bindings.h"
#include "hotfix/hot_fix_abs_class.h"
#include "shell/method_manager.h"
#include "logging/log_utils.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/clock.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/marshal.h"
#include "platform/tween/tween.h"
#include "shell/client_app.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/game_config.h"
#include "shell/single_manager.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;

constexpr char kClient[] = "9.9";

// Console lines of the on-screen console sink, in order.
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

class MethodManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("hotfix_core_test_" + std::to_string(::getpid()));
    engine::AppPaths::SetPersistentDataPath(root_.string());
    SingleManager::SetCallBindings(&RegisterGeneratedCallBindings);
    SingleManager::Singleton()->Init();
    GameConfig::Singleton()->SetMethodVersion(kClient);
    LogUtils::SetAddLogInConsoleDelegate([](const ConsoleLogData& d) { Lines().push_back(d.log); });
    LogUtils::mIsShowLog = true;
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  void SetUp() override {
    manager_ = MethodManager::Singleton();
    ASSERT_NE(manager_, nullptr);
    manager_->Clear();
    manager_->ClearAppDomain();
    Lines().clear();
  }

  // Stores a fixture module as version `version` of module `name`.
  static void Store(const std::string& name, const std::string& version, const std::string& dll) {
    fs::path target = MethodManager::ModulePath(name, version);
    fs::create_directories(target.parent_path());
    fs::copy_file(dll, target, fs::copy_options::overwrite_existing);
  }
  static std::string Fixture(int v) { return std::string(HOTSHELL_TEST_FIXTURE_DIR) + "/v" + std::to_string(v) + "/core_mod.dll"; }

  std::string CallProbe(const char* method) {
    auto& d = *manager_->AppDomain();
    MonoObject* r = d.Invoke(d.FindType("core_mod.Probe").FindMethod(method, 0), nullptr, nullptr);
    return r ? runtime::ToUtf8(reinterpret_cast<MonoString*>(r)) : std::string();
  }
  bool CallProbeBool(const char* method) {
    auto& d = *manager_->AppDomain();
    MonoObject* r = d.Invoke(d.FindType("core_mod.Probe").FindMethod(method, 0), nullptr, nullptr);
    return runtime::Marshal<bool>::FromObject(r);
  }

  static bool HasLine(std::string_view part) {
    for (const auto& l : Lines()) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  static inline fs::path root_;
  MethodManager* manager_ = nullptr;
};

TEST_F(MethodManagerTest, InitLoadsOnceAndReplacesOnANewVersion) {
  Store("core_mod", "1", Fixture(1));
  Store("core_mod", "2", Fixture(2));
  manager_->Init("core_mod", "1");
  auto first = manager_->AppDomain();
  ASSERT_TRUE(first);
  EXPECT_EQ(CallProbe("Version"), "one");
  EXPECT_EQ(CallProbe("NameSeen"), "core_mod");
  EXPECT_TRUE(HasLine("Appdomain Loaded!"));

  manager_->Init("core_mod", "1");  // same name and version: nothing happens
  EXPECT_EQ(manager_->AppDomain(), first);

  manager_->Init("core_mod", "2");
  EXPECT_NE(manager_->AppDomain(), first);
  EXPECT_EQ(CallProbe("Version"), "two");
  first.reset();
  EXPECT_EQ(runtime::ScriptDomain::LiveCount(), 1);  // the replaced domain is gone
}

TEST_F(MethodManagerTest, AGivenImageIsLoadedAndTheStoredFileIsNotRead) {
  // The caller has checked these bytes; a different file under the same version must not win.
  Store("core_mod", "3", Fixture(1));
  std::ifstream in(Fixture(2), std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(image.empty());
  manager_->Init("core_mod", "3", image);
  EXPECT_EQ(CallProbe("Version"), "two");

  manager_->ClearAppDomain();
  manager_->Clear();
  EXPECT_ANY_THROW(manager_->Init("core_mod", "4", std::span<const uint8_t>()));  // an empty image
}

TEST_F(MethodManagerTest, EmptyVersionAlwaysLoads) {
  Store("core_mod", "", Fixture(1));
  manager_->Init("core_mod", "");
  auto first = manager_->AppDomain();
  manager_->Init("core_mod", "");
  EXPECT_NE(manager_->AppDomain(), first);
  EXPECT_EQ(CallProbe("Version"), "one");
}

TEST_F(MethodManagerTest, MissingFileFailsAfterStoringTheNames) {
  EXPECT_ANY_THROW(manager_->Init("core_mod", "404"));
  EXPECT_EQ(manager_->GetMethodName(), "core_mod");
  EXPECT_TRUE(manager_->AppDomain());  // the new domain, without a module
  EXPECT_FALSE(manager_->AppDomain()->FindType("core_mod.Probe"));
  // The same failed names return at once.
  auto failed = manager_->AppDomain();
  manager_->Init("core_mod", "404");
  EXPECT_EQ(manager_->AppDomain(), failed);
}

TEST_F(MethodManagerTest, NamesThatAreNoPlainPathSegmentAreRefused) {
  for (const char* name : {"../core_mod", "a/b", ""}) {
    EXPECT_THROW(manager_->Init(name, "1"), std::invalid_argument) << name;
  }
  EXPECT_THROW(manager_->Init("core_mod", "../1"), std::invalid_argument);
}

TEST_F(MethodManagerTest, ClearKeepsTheDomainAndTheNextInitLoadsAgain) {
  Store("core_mod", "1", Fixture(1));
  EXPECT_EQ(manager_->GetNetWrokManager(), nullptr);  // no domain yet
  manager_->Init("core_mod", "1");
  EXPECT_NE(manager_->GetNetWrokManager(), nullptr);
  EXPECT_TRUE(CallProbeBool("HasNetWorkManager"));
  auto first = manager_->AppDomain();

  manager_->Clear();
  EXPECT_EQ(manager_->GetMethodName(), "");
  EXPECT_EQ(manager_->AppDomain(), first);
  EXPECT_NE(manager_->GetNetWrokManager(), nullptr);

  manager_->Init("core_mod", "1");
  EXPECT_NE(manager_->AppDomain(), first);

  CallProbe("ClearFromScript");  // script code may clear too
  EXPECT_EQ(manager_->GetMethodName(), "");

  manager_->ClearAppDomain();
  EXPECT_EQ(manager_->GetNetWrokManager(), nullptr);
}

TEST_F(MethodManagerTest, ClearAppDomainStopsCreatingScriptClassesInTheDroppedDomain) {
  Store("core_mod", "1", Fixture(1));
  manager_->Init("core_mod", "1");
  EXPECT_NE(CreateHotFixAbsClass("core_mod.ClientApp"), nullptr);
  auto still_held = manager_->AppDomain();  // someone else keeps the old domain alive
  manager_->ClearAppDomain();
  EXPECT_THROW(CreateHotFixAbsClass("core_mod.ClientApp"), std::logic_error);
}

TEST_F(MethodManagerTest, ScriptLogCallsCarryTheScriptStack) {
  Store("core_mod", "1", Fixture(1));
  manager_->Init("core_mod", "1");
  Lines().clear();
  auto& d = *manager_->AppDomain();
  MonoString* text = runtime::NewString("careful");
  void* args[] = {text};
  d.Invoke(d.FindType("core_mod.Probe").FindMethod("Warn", 1), nullptr, args);
  CallProbe("LogNull");
  CallProbe("LogNumber");
  ASSERT_EQ(Lines().size(), 3u);
  // "W/[ClientLog]:" time ":" text "\n" stack
  const std::string& warn = Lines()[0];
  EXPECT_EQ(warn.rfind("W/[ClientLog]:", 0), 0u) << warn;
  EXPECT_NE(warn.find(":careful\n  at core_mod.Probe:Warn (string)"), std::string::npos) << warn;
  const std::string& null_log = Lines()[1];
  EXPECT_EQ(null_log.rfind("D/[ClientLog]:", 0), 0u) << null_log;
  EXPECT_NE(null_log.find(":\n  at core_mod.Probe:LogNull ()"), std::string::npos) << null_log;
  const std::string& number = Lines()[2];  // a boxed value logs its own text form
  EXPECT_EQ(number.rfind("E/[ClientLog]:", 0), 0u) << number;
  EXPECT_NE(number.find(":42\n  at core_mod.Probe:LogNumber ()"), std::string::npos) << number;
}

// Script code reaches the string, tool and client-version helpers through their call bindings.
TEST_F(MethodManagerTest, ScriptCallsTheShellHelpersDirectly) {
  Store("core_mod", "1", Fixture(1));
  manager_->Init("core_mod", "1");
  engine::Engine engine(std::make_shared<engine::ManualClock>());
  const std::string expected =
      "ab\n"
      "42,-1,0\n"
      "9007199254740993\n"
      "1.5\n"
      "-2.25\n"
      "True,False\n"
      "3 of 10\n"
      "aj\n"
      "kept-%2\n"
      "x %2 y\n"
      "a<br>b c\n"
      "3/10,x/y\n"
      "pq\n"
      "3:a,b,\n"
      "True,False\n"
      "Android\n"
      "900150983cd24fb0d6963f7d28e17f72\n"
      "1\n"
      "True\n" +
      std::string(kClient) + "\nTrue";
  EXPECT_EQ(CallProbe("Helpers"), expected);
  EXPECT_TRUE(HasLine("StringToInt error from abc"));
  EXPECT_EQ(CallProbe("MissingArguments"), "ArgumentException");
}

// Script code reads and sets the live dispatcher and adds and removes its own host listeners.
TEST_F(MethodManagerTest, ScriptListensToTheDispatcher) {
  Store("core_mod", "1", Fixture(1));
  manager_->Init("core_mod", "1");
  engine::Engine engine(std::make_shared<engine::ManualClock>());
  auto* dispatcher = engine.CreateObject("dispatcher")->AddComponent<ClientMessageDisPatcher>();
  auto& d = *manager_->AppDomain();
  auto count = [&](const char* method) {
    MonoObject* r = d.Invoke(d.FindType("core_mod.Probe").FindMethod(method, 0), nullptr, nullptr);
    return runtime::Marshal<int32_t>::FromObject(r);
  };
  const size_t before = dispatcher->ClientCallBackAction().size();
  EXPECT_EQ(count("Listen"), static_cast<int32_t>(before + 2));
  dispatcher->ClientCallBack(R"({"funName":"NetError"})");
  EXPECT_EQ(CallProbe("Heard"), R"({"funName":"NetError"};{"funName":"NetError"};)");
  EXPECT_EQ(count("StopListening"), static_cast<int32_t>(before));  // both, by the callback's equality
  dispatcher->ClientCallBack("after");
  EXPECT_EQ(CallProbe("Heard"), R"({"funName":"NetError"};{"funName":"NetError"};)");
  EXPECT_TRUE(CallProbeBool("ResetSingleton"));
  EXPECT_EQ(ClientMessageDisPatcher::Singleton(), dispatcher);
}

TEST_F(MethodManagerTest, TwentyVersionsInARowLeaveOneDomain) {
  Store("core_mod", "1", Fixture(1));
  Store("core_mod", "2", Fixture(2));
  for (int i = 0; i < 20; ++i) {
    manager_->Init("core_mod", i % 2 ? "2" : "1");
    EXPECT_EQ(CallProbe("Version"), i % 2 ? "two" : "one");
    EXPECT_EQ(runtime::ScriptDomain::LiveCount(), 1);
  }
}

// The root component creates the module's class through the installed factory and the script
// routine started by DoCoroutine steps once per frame, waiting game time on WaitForSeconds.
TEST_F(MethodManagerTest, ClientAppDrivesTheModuleAndItsRoutine) {
  Store("core_mod", "1", Fixture(1));
  manager_->Init("core_mod", "1");
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine(clock);
  engine::SceneObject* root = engine.CreateObject("root");
  root->AddComponent<ClientApp>();
  ASSERT_NE(ClientApp::Singleton(), nullptr);
  ASSERT_NE(ClientApp::Singleton()->hotFixClass(), nullptr);
  EXPECT_TRUE(HasLine(":Instantiate core_mod.ClientApp"));
  EXPECT_TRUE(HasLine(":Awake one"));

  auto frame = [&](double dt) {
    clock->Advance(dt);
    engine.Tick();
  };
  frame(0.1);  // Start: step 1 runs at once
  EXPECT_TRUE(HasLine(":step 1"));
  EXPECT_FALSE(HasLine(":step 2"));
  frame(0.1);
  EXPECT_TRUE(HasLine(":step 2"));
  // The routine now waits 1.5 s of game time: 14 frames of 0.1 s are not enough, 16 are.
  for (int i = 0; i < 14; ++i) frame(0.1);
  EXPECT_FALSE(HasLine(":step 3"));
  frame(0.1);
  frame(0.1);
  EXPECT_TRUE(HasLine(":step 3"));
  engine.Shutdown();
  EXPECT_TRUE(HasLine(":OnDestory"));
}

// Leaving the module: cleared names, no tweens, and both root objects destroyed at the end of the
// frame (the dispatcher's first).
TEST_F(MethodManagerTest, OnExitMethodClearsAndDestroysTheRootObjects) {
  Store("core_mod", "1", Fixture(1));
  manager_->Init("core_mod", "1");
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine(clock);
  engine::SceneObject* dispatcher = engine.CreateObject("dispatcher");
  dispatcher->AddComponent<ClientMessageDisPatcher>();
  engine::SceneObject* root = engine.CreateObject("root");
  root->AddComponent<ClientApp>();
  bool tween_ran = false;
  engine::Tween::DelayedCall(0, [&] { tween_ran = true; });

  manager_->OnExitMethod();
  EXPECT_EQ(manager_->GetMethodName(), "");
  EXPECT_EQ(engine::Tween::ActiveCount(), 0);
  engine.Tick();
  EXPECT_FALSE(tween_ran);
  EXPECT_TRUE(HasLine(":OnDestory"));
  EXPECT_EQ(ClientApp::Singleton(), nullptr);
  EXPECT_EQ(engine.FindObjectByName("dispatcher"), nullptr);
  EXPECT_EQ(engine.FindObjectByName("root"), nullptr);
}

// The sample module runs its whole first life: lifecycle calls and a three-frame routine. Its
// screen brings its own on-screen console, which takes over the console sink, so the lines are
// read from the engine console's main-thread messages.
TEST_F(MethodManagerTest, SampleModuleLogsItsLifecycle) {
  Store("mira_trail", "1", HOTSHELL_TEST_SAMPLE_CONTENT);
  manager_->Init("mira_trail", "1");
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine(clock);
  auto keep = [](std::string_view condition, std::string_view, engine::LogType) { Lines().emplace_back(condition); };
  engine::Console::MainThreadMessages().Add(keep);
  engine.CreateObject("root")->AddComponent<ClientApp>();
  for (int i = 0; i < 5; ++i) {
    clock->Advance(1.0 / 60);
    engine.Tick();
  }
  engine.Shutdown();
  engine::Console::MainThreadMessages().Remove(keep);
  for (const char* line : {"ClientApp.Instantiate mira_trail.ClientApp", "ClientApp.Awake module=mira_trail",
                           "ClientApp.Start", "ClientApp.Update first frame", "ClientApp.LateUpdate first frame",
                           "routine step 3", "routine done", "ClientApp.OnDestory after 5 frames"}) {
    EXPECT_TRUE(HasLine(line)) << line;
  }
}

}  // namespace
}  // namespace hotshell
