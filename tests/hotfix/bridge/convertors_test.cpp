// Convertors with real script functions: each converted callback forwards its arguments unchanged
// (64-bit counts, vectors and raycast hits by value, UI event data as a new script object), returns
// the script predicate's answer, and checks the kind of the script callback at each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "bridge_test_support.h"
#include "hotfix/convertors.h"
#include "hotfix/hot_fix_abs_class_adapter.h"
#include "hotfix/script_value_marshal.h"
#include "platform/engine/event_data.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

using runtime::ScriptDelegate;
using testing::CallStatic;
using testing::CallStaticInt;
using testing::CallStaticString;

class ConvertorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    domain_ = testing::NewModuleDomain({"callbacks", "lifecycle"});
    CallStatic(*domain_, "callbacks.Lambdas", "ResetLog");
  }
  // The script callback that Lambdas.<factory>() returns.
  ScriptDelegate Script(const char* factory) {
    return ScriptDelegate::FromManaged(domain_, CallStatic(*domain_, "callbacks.Lambdas", factory));
  }
  std::string Log() { return CallStaticString(*domain_, "callbacks.Lambdas", "Log"); }
  int Clicks() { return CallStaticInt(*domain_, "callbacks.Lambdas", "Clicks"); }

  std::shared_ptr<runtime::ScriptDomain> domain_;
};

TEST_F(ConvertorsTest, LambdaWithoutParametersAsClickListenerRunsOncePerClick) {
  // The runtime's plain action and a script UIAction both serve as the click listener.
  UIActionCallback on_click = ToUIAction(Script("Click"));
  on_click();
  EXPECT_EQ(Clicks(), 1);
  UIActionCallback typed = domain_->Convert<UIActionCallback>(CallStatic(*domain_, "callbacks.Lambdas", "UIClick"));
  typed();
  typed();
  EXPECT_EQ(Clicks(), 3);
}

TEST_F(ConvertorsTest, DownloadProgressForwardsTheRequestAndBothCountsUnchanged) {
  HttpDownloadProgressCallback progress = ToHttpDownloadProgress(Script("Progress"));
  MonoObject* request = NewShellHandle(*domain_, "HTTPRequest", 7);
  progress(request, 5'000'000'001LL, 9'000'000'002LL);
  progress(nullptr, 0, -1);
  EXPECT_EQ(Log(), "request:5000000001/9000000002null:0/-1");
}

TEST_F(ConvertorsTest, StringPredicateAnswersForEachElementOfASearch) {
  StringPredicate starts_with_a = ToStringPredicate(Script("StartsWithA"));
  const std::vector<std::string> words = {"apple", "berry", "avocado", "cherry"};
  std::vector<std::string> found;
  std::copy_if(words.begin(), words.end(), std::back_inserter(found), starts_with_a);
  EXPECT_EQ(found, (std::vector<std::string>{"apple", "avocado"}));
}

TEST_F(ConvertorsTest, TrackEntryEventCallbackTakesTheTwoParameterScriptFunction) {
  TrackEntryEventCallback on_event = ToTrackEntryEventCallback(Script("TrackEvent"));
  on_event(NewShellHandle(*domain_, "SkeletonTrackEntry", 1), NewShellHandle(*domain_, "SkeletonEvent", 2));
  on_event(nullptr, nullptr);
  EXPECT_EQ(Log(), "entry,eventnull,null");
}

TEST_F(ConvertorsTest, ValuesPassByValue) {
  ToUIActionVector2(Script("Moved"))(engine::Vector2(1.5f, -2.0f));
  EXPECT_EQ(Log(), "1.5,-2");

  RaycastHitPredicate deep = ToRaycastHitPredicate(Script("Deep"));
  UIRaycastHit hit{engine::Vector2(3, 4), 5.0f, 2, 0};
  EXPECT_TRUE(deep(hit));
  hit.depth = 1;
  EXPECT_FALSE(deep(hit));
  hit.depth = 3;
  hit.distance = 11.0f;
  EXPECT_FALSE(deep(hit));
}

TEST_F(ConvertorsTest, ShellSideObjectReachesThePredicateAsItsScriptObject) {
  HotFixAbsClassPredicate is_quiet = ToHotFixAbsClassPredicate(Script("IsQuiet"));
  auto quiet = domain_->Instantiate<runtime::ShellSideObject>("lifecycle.Quiet");
  auto named = domain_->Instantiate<runtime::ShellSideObject>("lifecycle.Named");
  EXPECT_TRUE(is_quiet(*quiet));
  EXPECT_FALSE(is_quiet(*named));
}

TEST_F(ConvertorsTest, UIEventDataReachesScriptAsANewObjectFilledFromThePointer) {
  UIActionEventDataCallback on_pointer = ToUIActionEventData(Script("Pointer"));
  engine::PointerEventData data;
  data.position = engine::Vector2(3, 4);
  data.button = engine::PointerButton::Right;
  on_pointer(data);
  EXPECT_EQ(Log(), "3,4:1");
}

// A converted callback checks the script callback's kind when it is called, not when made.
TEST_F(ConvertorsTest, CallbackOfAnotherKindIsAnInvalidCastAtEachCall) {
  struct Case {
    const char* factory;
    std::function<void(ScriptDelegate)> convert_and_call;
  };
  const Case cases[] = {
      {"AddClicks", [](ScriptDelegate f) { ToUIAction(std::move(f))(); }},
      {"Click", [](ScriptDelegate f) { ToUIActionInt(std::move(f))(4); }},
      {"Moved", [](ScriptDelegate f) { ToUIActionVector3(std::move(f))(engine::Vector3(1, 2, 3)); }},
      {"StartsWithA", [](ScriptDelegate f) { ToScriptObjectPredicate(std::move(f))(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factory);
    ScriptDelegate f = Script(c.factory);
    for (int call = 0; call < 2; ++call) {
      try {
        c.convert_and_call(f);
        ADD_FAILURE() << "no invalid cast";
      } catch (const runtime::ScriptError& e) {
        EXPECT_EQ(e.Kind(), runtime::ScriptErrorKind::kInvalidCast) << e.what();
      }
    }
  }
  EXPECT_EQ(Clicks(), 0);
}

}  // namespace
}  // namespace hotshell
