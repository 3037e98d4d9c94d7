// The cross-binding adaptors with real script classes: which script methods each forwards to,
// how often it looks them up, what it answers when a method is absent or answers the wrong type,
// the in-progress flag after a failure, and the text form.
#include <gtest/gtest.h>

#include <memory>

#include "bridge_test_support.h"
#include "hotfix/comparer_adapters.h"
#include "hotfix/coroutine_adapter.h"
#include "hotfix/cross_binding_adapters.h"
#include "hotfix/hot_fix_abs_class_adapter.h"
#include "hotfix/message_handler_class_adapter.h"
#include "platform/http/http_request.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

using runtime::ScriptError;
using runtime::ScriptErrorKind;
using runtime::ScriptException;
using testing::CallStatic;
using testing::CallStaticString;
using testing::FieldInt;
using testing::FieldString;

class AdaptorsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    domain_ = testing::NewModuleDomain({"enumerators", "comparers", "lifecycle", "behaviours", "handlers", "handlers_il"});
  }
  static void TearDownTestSuite() { domain_.reset(); }

  template <class T>
  std::shared_ptr<T> Make(const char* full_name) {
    return domain_->Instantiate<T>(full_name);
  }
  // A script object made by a static factory of the fixture, adapted as T.
  template <class T>
  std::shared_ptr<T> Made(const char* type, const char* factory) {
    return domain_->Adapt<T>(CallStatic(*domain_, type, factory));
  }
  MonoObject* NewScore(int value) {
    runtime::ScriptMethod m = domain_->FindType("comparers.Make").FindMethod("NewScore", 1);
    void* args[1] = {&value};
    return domain_->Invoke(m, nullptr, args);
  }
  MonoObject* NewRank(int value) {
    runtime::ScriptMethod m = domain_->FindType("comparers.Make").FindMethod("NewRank", 1);
    void* args[1] = {&value};
    return domain_->Invoke(m, nullptr, args);
  }

  static std::shared_ptr<runtime::ScriptDomain> domain_;
};
std::shared_ptr<runtime::ScriptDomain> AdaptorsTest::domain_;

TEST_F(AdaptorsTest, ExplicitEnumeratorFindsQualifiedCurrentAndDisposeButNoMoveNext) {
  auto e = Made<CoroutineAdapter::Adaptor>("enumerators.Routines", "Explicit");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->MoveNext());  // the routine would end at once
  e->Reset();
  EXPECT_EQ(runtime::ToUtf8(reinterpret_cast<MonoString*>(e->Current())), "plain current");
  e->Dispose();
  EXPECT_EQ(FieldInt(e->Instance(), "moves"), 0);
  EXPECT_EQ(FieldInt(e->Instance(), "disposals"), 1);
  EXPECT_TRUE(e->mMoveNextMethodGot);
  EXPECT_FALSE(e->mMoveNextMethod);
}

TEST_F(AdaptorsTest, PublicEnumeratorIsForwardedStepByStep) {
  auto e = Make<ScriptEnumerator>("enumerators.CountingEnumerator");
  int steps = 0;
  while (e->MoveNext() && steps < 10) ++steps;
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(runtime::Marshal<int32_t>::FromObject(e->Current()), 3);
  e->Reset();
  EXPECT_EQ(runtime::Marshal<int32_t>::FromObject(e->Current()), 0);
  e->Dispose();
  EXPECT_EQ(FieldInt(e->Instance(), "resets"), 1);
  EXPECT_EQ(FieldInt(e->Instance(), "disposals"), 1);
}

TEST_F(AdaptorsTest, CompilerBuiltRoutineRunsToItsEnd) {
  auto e = Made<ScriptEnumerator>("enumerators.Routines", "Steps");
  ASSERT_TRUE(e->MoveNext());
  EXPECT_EQ(e->Current(), nullptr);
  ASSERT_TRUE(e->MoveNext());
  EXPECT_EQ(runtime::ToUtf8(reinterpret_cast<MonoString*>(e->Current())), "value");
  EXPECT_FALSE(e->MoveNext());
  EXPECT_EQ(CallStaticString(*domain_, "enumerators.Routines", "Log"), "first second done");
}

TEST_F(AdaptorsTest, ComparersForwardToTheirScriptMethods) {
  auto by_value = Make<ScriptComparer>("comparers.ByValue");
  EXPECT_LT(by_value->Compare(NewScore(3), NewScore(5)), 0);
  EXPECT_GT(by_value->Compare(NewScore(9), NewScore(5)), 0);
  EXPECT_EQ(FieldInt(by_value->Instance(), "calls"), 2);

  auto same = Make<ScriptEqualityComparer>("comparers.SameValue");
  EXPECT_TRUE(same->Equals(NewScore(4), NewScore(4)));
  EXPECT_FALSE(same->Equals(NewScore(4), NewScore(5)));
  EXPECT_EQ(same->GetHashCode(NewScore(12)), 12);

  auto rank = Make<IComparableAdapter::Adaptor>("comparers.Rank");  // made with rank 0
  EXPECT_EQ(rank->CompareTo(NewRank(4)), -4);
  EXPECT_TRUE(rank->Equals(NewRank(2), NewRank(2)));
  EXPECT_EQ(rank->GetHashCode(NewRank(2)), 62);
}

TEST_F(AdaptorsTest, ComparerWhoseCompareAnswersABooleanIsAnInvalidCastAtEveryCall) {
  auto comparer = Make<ScriptComparer>("comparers.BooleanCompare");
  for (int call = 0; call < 2; ++call) {
    try {
      comparer->Compare(NewScore(1), NewScore(2));
      ADD_FAILURE() << "no invalid cast";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Kind(), ScriptErrorKind::kInvalidCast) << e.what();
    }
  }
}

TEST_F(AdaptorsTest, HandlerForwardsRequestAndDataAndAnswersTheScriptResult) {
  auto handler = Make<IMessageHandler>("handlers.Counting");
  auto request = http::HttpRequest::Create("http://127.0.0.1/x");
  EXPECT_TRUE(handler->Process(*request, NewScore(1)));
  EXPECT_FALSE(handler->Process(*request, nullptr));
  EXPECT_EQ(FieldInt(handler->Instance(), "calls"), 2);
  EXPECT_EQ(FieldString(handler->Instance(), "requestType"), "HTTPRequest");
}

TEST_F(AdaptorsTest, HandlerWithoutProcessAnswersFalseAndLooksUpOnce) {
  auto handler = Make<MessageHandlerClassAdapter::Adaptor>("handlers.WithoutProcess");
  auto request = http::HttpRequest::Create("http://127.0.0.1/x");
  EXPECT_FALSE(handler->Process(*request, nullptr));
  EXPECT_TRUE(handler->mProcessAbstractGot);
  EXPECT_FALSE(handler->mProcessAbs);
  EXPECT_FALSE(handler->Process(*request, nullptr));
  EXPECT_EQ(FieldInt(handler->Instance(), "calls"), 0);  // its "Handle" is never called
}

TEST_F(AdaptorsTest, HandlerFailurePassesToTheCaller) {
  auto handler = Make<IMessageHandler>("handlers.Failing");
  auto request = http::HttpRequest::Create("http://127.0.0.1/x");
  try {
    handler->Process(*request, nullptr);
    FAIL() << "no failure";
  } catch (const ScriptException& e) {
    EXPECT_EQ(e.KindName(), "System.InvalidOperationException");
    EXPECT_EQ(e.Message(), "handler failed");
  }
}

TEST_F(AdaptorsTest, LifecycleCallsReachTheScriptMethodsOfTheSameName) {
  auto recorder = Make<HotFixAbsClass>("behaviours.Probe");
  recorder->Instantiate(std::make_shared<HotFixedObject>());
  recorder->Awake();
  recorder->Start();
  recorder->FixedUpdate();
  recorder->Update();
  recorder->LateUpdate();
  recorder->OnDestory();
  auto* side = dynamic_cast<runtime::ShellSideObject*>(recorder.get());
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(FieldString(side->Instance(), "log"),
            "Instantiate Awake Start FixedUpdate Update LateUpdate OnDestory ");
}

TEST_F(AdaptorsTest, UpdateThatFailsOnceIsNeverForwardedAgain) {
  auto adaptor = Make<HotFixAbsClassAdapter::Adaptor>("lifecycle.ThrowsOnce");
  EXPECT_THROW(adaptor->Update(), ScriptException);
  EXPECT_TRUE(adaptor->isUpdateVirtualInvoking);
  adaptor->Update();
  adaptor->Update();
  adaptor->LateUpdate();
  adaptor->LateUpdate();
  EXPECT_EQ(FieldInt(adaptor->Instance(), "updates"), 1);
  EXPECT_EQ(FieldInt(adaptor->Instance(), "lateUpdates"), 2);
}

TEST_F(AdaptorsTest, LifecycleMethodTheClassDoesNotWriteIsAbsentAndLookedUpAgain) {
  auto quiet = Make<HotFixAbsClassAdapter::Adaptor>("lifecycle.Quiet");
  quiet->Update();
  EXPECT_FALSE(quiet->mUpdateVirtual);  // the empty base body is no script method
  EXPECT_FALSE(quiet->isUpdateVirtualInvoking);
}

TEST_F(AdaptorsTest, TextIsTheScriptToStringElseTheClassName) {
  EXPECT_EQ(Make<HotFixAbsClassAdapter::Adaptor>("lifecycle.Quiet")->ToString(), "lifecycle.Quiet");
  EXPECT_EQ(Make<HotFixAbsClassAdapter::Adaptor>("lifecycle.Named")->ToString(), "named by script");
  EXPECT_EQ(Make<MessageHandlerClassAdapter::Adaptor>("handlers.Counting")->ToString(), "handlers.Counting");
  EXPECT_EQ(Make<CoroutineAdapter::Adaptor>("enumerators.CountingEnumerator")->ToString(),
            "enumerators.CountingEnumerator");
}

TEST_F(AdaptorsTest, FactoryCreatesOnlyHotFixAbsClassScriptClasses) {
  HotFixAbsClassFactory factory = MakeHotFixAbsClassFactory(domain_);
  EXPECT_NE(factory("behaviours.Probe"), nullptr);
  struct Case {
    const char* name;
    ScriptErrorKind kind;
  };
  for (const Case& c : {Case{"lifecycle.NotHotFix", ScriptErrorKind::kInvalidCast},
                        Case{"lifecycle.Missing", ScriptErrorKind::kMissingMember}}) {
    SCOPED_TRACE(c.name);
    try {
      factory(c.name);
      ADD_FAILURE() << "created";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Kind(), c.kind) << e.what();
    }
  }
  HotFixAbsClassFactory orphan = MakeHotFixAbsClassFactory(std::weak_ptr<runtime::ScriptDomain>());
  EXPECT_THROW(orphan("behaviours.Probe"), ScriptError);
}

// Each domain has its own adapters and method handles: two versions of one module, loaded side
// by side, each run their own code, and a factory stops creating once its domain is gone.
TEST(AdaptorDomains, EachVersionRunsItsOwnCode) {
  std::weak_ptr<runtime::ScriptDomain> gone;
  std::string logs;
  for (int version : {1, 2}) {
    auto domain = testing::NewModuleDomain({}, testing::Registrations::kNone);
    domain->LoadAssemblyFile(std::string(HOTSHELL_TEST_MODULES) + "/versioned/v" + std::to_string(version) +
                                 "/versioned.bytes",
                             runtime::AssemblyRole::kScript);
    RegisterCrossBindingAdapters(*domain);
    HotFixAbsClassFactory factory = MakeHotFixAbsClassFactory(domain);
    std::unique_ptr<HotFixAbsClass> root = factory("versioned.ClientApp");
    root->Instantiate(std::make_shared<HotFixedObject>());
    root->Awake();
    root->Update();
    logs += FieldString(dynamic_cast<runtime::ShellSideObject&>(*root).Instance(), "log");
    gone = domain;
  }
  EXPECT_EQ(logs, "Instantiate1 Awake1 Update1 Instantiate2 Awake2 Update2 ");
  EXPECT_TRUE(gone.expired());
  EXPECT_THROW(MakeHotFixAbsClassFactory(gone)("versioned.ClientApp"), ScriptError);
}

}  // namespace
}  // namespace hotshell
