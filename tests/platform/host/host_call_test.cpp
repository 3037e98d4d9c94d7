#include <gtest/gtest.h>

#include "platform/host/host_call.h"

namespace hotshell::host {
namespace {

TEST(HostCallTest, ParsesMessageForms) {
  using Args = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string message;
    std::string fun, module;
    Args args;
  } cases[] = {
      {"unity://method/GetResourceUrl?methodName==m", "GetResourceUrl", "m", {}},
      {"unity://method/F?methodName==m&&a==1&&b==True", "F", "m", {{"a", "1"}, {"b", "True"}}},
      {"unity://method/F?methodName==&&k==", "F", "", {{"k", ""}}},
      // Unescaped text: the first "==" of a pair splits key and value.
      {"unity://method/OnUnityError?methodName==m&&error==x==y", "OnUnityError", "m", {{"error", "x==y"}}},
  };
  for (const auto& c : cases) {
    auto call = HostCall::Parse(c.message);
    ASSERT_TRUE(call) << c.message;
    EXPECT_EQ(call->funName, c.fun);
    EXPECT_EQ(call->methodName, c.module);
    EXPECT_EQ(call->args, c.args) << c.message;
  }
  EXPECT_FALSE(HostCall::Parse("http://method/F?methodName==m"));
  EXPECT_FALSE(HostCall::Parse("unity://method/F"));
}

}  // namespace
}  // namespace hotshell::host
