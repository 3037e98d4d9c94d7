// BaseBehaviour hosting real script classes on scene objects of a real engine driven by a manual
// clock, and HotFixAbsClass.ListenerEvent called from script code.
#include <gtest/gtest.h>

#include <memory>

#include "bridge_test_support.h"
#include "hotfix/base_behaviour.h"
#include "hotfix/hot_fix_abs_class_adapter.h"
#include "hotfix/script_value_marshal.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_data.h"
#include "platform/engine/event_trigger.h"

namespace hotshell {
namespace {

using testing::CallStaticString;
using testing::FieldInt;
using testing::FieldString;

class BaseBehaviourTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { domain_ = testing::NewModuleDomain({"behaviours"}); }
  static void TearDownTestSuite() { domain_.reset(); }
  void SetUp() override { SetHotFixAbsClassFactory(MakeHotFixAbsClassFactory(domain_)); }
  void TearDown() override { SetHotFixAbsClassFactory(nullptr); }

  static std::shared_ptr<HotFixedObject> Record(std::string class_name) {
    auto record = std::make_shared<HotFixedObject>();
    record->hotFixedClassName = std::move(class_name);
    return record;
  }
  // The script object behind a behaviour's class.
  static MonoObject* ScriptOf(BaseBehaviour& b) {
    auto* side = dynamic_cast<runtime::ShellSideObject*>(b.hotFixClass.get());
    return side ? side->Instance() : nullptr;
  }
  void Frame() {
    clock_->Advance(1.0 / 30);
    engine_.Tick();
  }

  static std::shared_ptr<runtime::ScriptDomain> domain_;
  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_{clock_};
};
std::shared_ptr<runtime::ScriptDomain> BaseBehaviourTest::domain_;

TEST_F(BaseBehaviourTest, WithoutClassNameNothingIsCreatedOrCalled) {
  for (auto record : {std::shared_ptr<HotFixedObject>(), Record("")}) {
    auto* b = engine_.CreateObject("host")->AddComponent<BaseBehaviour>(record);
    Frame();
    b->Init();
    EXPECT_EQ(b->HotFixClass(), nullptr);
    if (record) EXPECT_FALSE(record->datas.has_value());
  }
}

TEST_F(BaseBehaviourTest, ScriptClassReceivesItsOwnEntryFirstThenTheGivenOnes) {
  auto* a = engine_.CreateObject("a");
  auto* b_object = engine_.CreateObject("b");
  auto* b_component = b_object->AddComponent<engine::EventTrigger>();
  struct Case {
    const char* label;
    std::optional<std::vector<HotFixedObject::HotFixedData>> datas;
    const char* entries;
  };
  const Case cases[] = {
      {"two given", std::vector<HotFixedObject::HotFixedData>{{"a", a, nullptr}, {"b", nullptr, b_component}},
       "host+o+c;a+o;b+c;"},
      {"empty", std::vector<HotFixedObject::HotFixedData>{}, "host+o+c;"},
      {"absent", std::nullopt, "host+o+c;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto record = Record("behaviours.Probe");
    record->datas = c.datas;
    auto* b = engine_.CreateObject("host")->AddComponent<BaseBehaviour>(record);
    ASSERT_NE(ScriptOf(*b), nullptr);
    EXPECT_EQ(FieldString(ScriptOf(*b), "entries"), c.entries);
    EXPECT_EQ(FieldString(ScriptOf(*b), "log"), "Instantiate Awake ");
    ASSERT_TRUE(record->datas.has_value());
    EXPECT_EQ(record->datas->front().o, b->gameObject());
    EXPECT_EQ(record->datas->front().compoent, b);
    EXPECT_EQ(record->datas->front().objname, "host");
  }
}

TEST_F(BaseBehaviourTest, ReadingTheClassBeforeCreationCreatesItOnce) {
  auto* host = engine_.CreateObject("host");
  host->SetActive(false);  // the component's creation callback waits for activation
  auto* b = host->AddComponent<BaseBehaviour>(Record("behaviours.Probe"));
  ASSERT_NE(b->HotFixClass(), nullptr);
  HotFixAbsClass* created = b->hotFixClass.get();
  host->SetActive(true);
  b->Init();
  EXPECT_EQ(b->hotFixClass.get(), created);
  EXPECT_EQ(FieldString(ScriptOf(*b), "log"), "Instantiate Awake ");
  EXPECT_EQ(FieldInt(ScriptOf(*b), "entryCount"), 1);
}

TEST_F(BaseBehaviourTest, EngineLifecycleIsForwardedUntilDestroy) {
  auto* host = engine_.CreateObject("host");
  auto* b = host->AddComponent<BaseBehaviour>(Record("behaviours.Probe"));
  MonoObject* probe = ScriptOf(*b);
  runtime::ScriptObject keep(probe);
  Frame();
  const std::string first = FieldString(keep.Get(), "log");
  EXPECT_EQ(first.rfind("Instantiate Awake Start ", 0), 0u) << first;
  EXPECT_NE(first.find("Update LateUpdate "), std::string::npos) << first;
  engine_.Destroy(host);
  Frame();
  const std::string last = FieldString(keep.Get(), "log");
  EXPECT_EQ(last.substr(last.size() - 10), "OnDestory ") << last;
}

TEST_F(BaseBehaviourTest, CreationWithoutDomainIsTriedAgainLater) {
  SetHotFixAbsClassFactory(nullptr);
  auto* b = engine_.CreateObject("host")->AddComponent<BaseBehaviour>(Record("behaviours.Probe"));
  EXPECT_EQ(b->hotFixClass, nullptr);  // the failure went to the engine
  EXPECT_THROW(b->HotFixClass(), std::logic_error);
  SetHotFixAbsClassFactory(MakeHotFixAbsClassFactory(domain_));
  EXPECT_NE(b->HotFixClass(), nullptr);
  EXPECT_EQ(FieldString(ScriptOf(*b), "log"), "Instantiate Awake ");
}

TEST_F(BaseBehaviourTest, ClassWhoseAwakeFailedIsKeptAndNotCreatedAgain) {
  auto* b = engine_.CreateObject("host")->AddComponent<BaseBehaviour>(Record("behaviours.FailingAwake"));
  ASSERT_NE(b->hotFixClass, nullptr);
  b->Init();
  b->HotFixClass();
  EXPECT_EQ(FieldInt(ScriptOf(*b), "awakes"), 1);
}

TEST_F(BaseBehaviourTest, ScriptListenersOfOneKindShareOneTriggerEntry) {
  auto* button = engine_.CreateObject("button");
  ASSERT_EQ(button->GetComponent<engine::EventTrigger>(), nullptr);
  MonoObject* handle = NewShellHandle(*domain_, "SceneObject", static_cast<int64_t>(button->id()));
  runtime::ScriptMethod listen = domain_->FindType("behaviours.Listeners").FindMethod("ListenTwice", 1);
  void* args[1] = {handle};
  domain_->Invoke(listen, nullptr, args);

  auto* trigger = button->GetComponent<engine::EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  ASSERT_EQ(trigger->triggers().size(), 1u);
  EXPECT_EQ(trigger->triggers()[0].eventID, engine::EventTriggerType::PointerClick);
  EXPECT_EQ(trigger->triggers()[0].callback.size(), 2u);

  engine::PointerEventData click;
  click.position = engine::Vector2(7, 1);
  trigger->OnUiEvent(engine::EventTriggerType::PointerClick, click);
  EXPECT_EQ(CallStaticString(*domain_, "behaviours.Listeners", "Log"), "first:7 second ");
}

TEST_F(BaseBehaviourTest, ListenerEventOnAGoneObjectIsAnArgumentError) {
  MonoObject* handle = NewShellHandle(*domain_, "SceneObject", 987654);
  runtime::ScriptMethod listen = domain_->FindType("behaviours.Listeners").FindMethod("ListenTwice", 1);
  void* args[1] = {handle};
  try {
    domain_->Invoke(listen, nullptr, args);
    FAIL() << "no error";
  } catch (const runtime::ScriptException& e) {
    EXPECT_EQ(e.KindName(), "System.ArgumentException");
  }
}

}  // namespace
}  // namespace hotshell
