/*
 * Takes a ClientApp component through creation, frames and destruction, with a recording double
 * standing in for the script's root class. Adding the component is what creates that class, so a
 * test installs its factory and sets the module state beforehand. After that, Frame() advances the
 * engine, and the tests read the script calls from calls_, the requested class names from
 * requested_ and the reported errors from host_. Names put into failing_ make the matching script
 * methods fail.
 */
#include <gtest/gtest.h>

#include "shell/method_manager.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"
#include "shell/client_app.h"
#include "shell_test_support.h"
#include "timers/timer_manager.h"

namespace hotshell::testing {
namespace {

// A loaded module is a MethodManager with a script domain (a real, empty one); the root class
// itself comes from the test double's factory.
class ClientAppTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The script runtime is initialised once per process and outlives the single test, whereas the
    // domain set below is new for each one.
    if (runtime::ScriptRuntime::Get() == nullptr) runtime::ScriptRuntime::Init(MethodManager::DefaultRuntimeOptions());
    MethodManager::Singleton()->SetAppDomain(runtime::ScriptDomain::Create("client_app_test"));
  }
  void TearDown() override {
    MethodManager::Singleton()->ClearAppDomain();
    ShellTest::TearDown();
  }
  // A timer line marked destroyed: it disappears at the next TimerManager::Update, which shows
  // whether the timers were driven in a frame.
  void ArmTimerProbe() {
    // Unregistering leaves the line in the list until the next update, so one line must still be
    // there now. The probe works for one driven frame and has to be armed again after that.
    TimerManager::UnRegister(TimerManager::RegisterPermanent(1000, [] {}));
    ASSERT_EQ(TimerManager::Singleton()->lines().size(), 1u);
  }
  bool TimersDriven() const { return TimerManager::Singleton()->lines().empty(); }
  std::string ModuleName() const { return MethodManager::Singleton()->GetMethodName(); }
};

TEST_F(ClientAppTest, CreatesRootClassAndForwardsLifecycle) {
  InstallScriptDouble();
  engine::SceneObject* object = engine_.CreateObject("Start");
  auto* app = object->AddComponent<ClientApp>();

  EXPECT_EQ(ClientApp::Singleton(), app);
  EXPECT_TRUE(object->survivesSceneLoad());
  EXPECT_EQ(requested_, (Log{ModuleName() + ".ClientApp"}));
  ASSERT_NE(app->hotFixClass(), nullptr);
  const auto& record = script_->record;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->hotFixedClassName, ModuleName() + ".ClientApp");
  ASSERT_TRUE(record->datas.has_value());
  ASSERT_EQ(record->datas->size(), 1u);
  // The root class receives a single data entry without a name, which hands it the scene object
  // and the component.
  EXPECT_EQ((*record->datas)[0].objname, std::nullopt);
  EXPECT_EQ((*record->datas)[0].o, object);
  EXPECT_EQ((*record->datas)[0].compoent, app);
  EXPECT_FALSE(record->values.has_value());

  Frame();
  Frame();
  object->Destroy();
  Frame();
  // Instantiate and Awake belong to adding the component, and Start comes before the first Update.
  // Destroy() takes effect by the next frame, which brings OnDestory and no further Update.
  EXPECT_EQ(calls_, (Log{"Instantiate", "Awake", "Start", "Update", "LateUpdate", "Update", "LateUpdate", "OnDestory"}))
      << "the fixed step is not forwarded";
  EXPECT_EQ(ClientApp::Singleton(), nullptr);
  EXPECT_TRUE(host_->Calls().empty());
}

TEST_F(ClientAppTest, WithoutModuleLogsErrorAndStillDrivesTimers) {
  InstallScriptDouble();
  // The domain has to go before the component is added, since the module is looked up at that
  // moment.
  MethodManager::Singleton()->ClearAppDomain();
  ::testing::internal::CaptureStderr();
  auto* app = engine_.CreateObject("Start")->AddComponent<ClientApp>();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Client App Init Error! method is null!"), std::string::npos) << err;
  EXPECT_EQ(app->hotFixClass(), nullptr);
  EXPECT_TRUE(requested_.empty());
  ArmTimerProbe();
  Frame();
  EXPECT_TRUE(TimersDriven());
  EXPECT_TRUE(host_->Calls().empty()) << "a missing module is logged, not reported";
}

TEST_F(ClientAppTest, FailingUpdateIsReportedAndSkipsTimersForThatFrame) {
  InstallScriptDouble();
  engine_.CreateObject("Start")->AddComponent<ClientApp>();
  Frame();
  failing_ = {"Update"};
  // Armed after the first frame, because a successful frame would already have removed the line.
  // The failing Update then leaves it in place, which shows that the timers come after Update
  // under the same guard.
  ArmTimerProbe();
  Frame();
  ASSERT_EQ(host_->Calls().size(), 1u);
  EXPECT_EQ(host_->Calls()[0], "unity://method/OnUnityError?methodName==" + ModuleName() +
                                   "&&error==System.Exception: Update failed");
  EXPECT_FALSE(TimersDriven());
  EXPECT_EQ(calls_.back(), "LateUpdate") << "LateUpdate has its own guard";
  failing_.clear();
  Frame();
  EXPECT_TRUE(TimersDriven());
  EXPECT_EQ(host_->Calls().size(), 1u);
}

TEST_F(ClientAppTest, CreationYieldingNothingIsSilentAndFailingCreationIsReported) {
  // A factory that returns null is no error: the component stays without a class and the host
  // hears nothing. A factory that throws is reported, with std::invalid_argument appearing as
  // System.ArgumentException.
  SetHotFixAbsClassFactory([](const std::string&) { return std::unique_ptr<HotFixAbsClass>(); });
  auto* silent = engine_.CreateObject("a")->AddComponent<ClientApp>();
  EXPECT_EQ(silent->hotFixClass(), nullptr);
  EXPECT_TRUE(host_->Calls().empty());

  SetHotFixAbsClassFactory([](const std::string& name) -> std::unique_ptr<HotFixAbsClass> {
    throw std::invalid_argument("no class " + name);
  });
  engine_.CreateObject("b")->AddComponent<ClientApp>();
  ASSERT_EQ(host_->Calls().size(), 1u);
  EXPECT_NE(host_->Calls()[0].find("&&error==System.ArgumentException: no class"), std::string::npos);

  InstallScriptDouble();
  failing_ = {"Awake"};
  auto* awake_fails = engine_.CreateObject("c")->AddComponent<ClientApp>();
  EXPECT_NE(awake_fails->hotFixClass(), nullptr) << "the class stays once created";
  // The failing Awake adds one report to the one from the throwing factory.
  EXPECT_EQ(host_->Calls().size(), 2u);
}

TEST_F(ClientAppTest, DestroyReportsFailingOnDestoryAndClearsSingleton) {
  InstallScriptDouble();
  engine::SceneObject* object = engine_.CreateObject("Start");
  object->AddComponent<ClientApp>();
  failing_ = {"OnDestory"};
  object->Destroy();
  Frame();
  // The failure in OnDestory must not stop the cleanup, or the singleton would point to a
  // destroyed component.
  EXPECT_EQ(ClientApp::Singleton(), nullptr);
  ASSERT_EQ(host_->Calls().size(), 1u);
  EXPECT_NE(host_->Calls()[0].find("OnDestory failed"), std::string::npos);
}

}  // namespace
}  // namespace hotshell::testing
