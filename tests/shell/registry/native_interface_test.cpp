#include <gtest/gtest.h>

#include "shell/native_interface.h"
#include "shell_test_support.h"

namespace hotshell::testing {
namespace {

using NativeInterfaceTest = ShellTest;
using Args = std::vector<ClientFuncArg>;

TEST_F(NativeInterfaceTest, MessageForms) {
  struct Case {
    std::string fun;
    ClientFuncArgs args;
    std::string expected;
  } cases[] = {
      {"GetResourceUrl", Args{}, "unity://method/GetResourceUrl?methodName==m"},
      {"F", Args{std::string("a"), int64_t{1}, std::string("b"), true},
       "unity://method/F?methodName==m&&a==1&&b==True"},
      {"F", Args{std::string("a"), int64_t{1}, std::string("b")}, "unity://method/F?methodName==m"},
      {"F", std::nullopt, "unity://method/F?methodName==m"},
      {"F", Args{std::string("only")}, "unity://method/F?methodName==m"},
      {"F", Args{std::string("flag"), false, std::string("n"), int64_t{-7}, std::string("x"), 1.5},
       "unity://method/F?methodName==m&&flag==False&&n==-7&&x==1.5"},
      // Nothing is escaped.
      {"F", Args{std::string("k&&"), std::string("a==b")}, "unity://method/F?methodName==m&&k&&==a==b"},
  };
  host_->SetAnswer("GetResourceUrl", "http://127.0.0.1:1/");
  for (const auto& c : cases) {
    std::string answer = NativeInterface::CallClientFunc(c.fun, "m", c.args);
    ASSERT_FALSE(host_->Calls().empty());
    EXPECT_EQ(host_->Calls().back(), c.expected);
    EXPECT_EQ(answer, c.fun == "GetResourceUrl" ? "http://127.0.0.1:1/" : "");
  }
}

TEST_F(NativeInterfaceTest, FailuresYieldEmptyAnswer) {
  EXPECT_EQ(NativeInterface::CallClientFunc("F", "m", Args{std::string("a"), nullptr}), "");
  EXPECT_EQ(NativeInterface::CallClientFunc("F", "m", Args{nullptr, std::string("v")}), "");
  EXPECT_TRUE(host_->Calls().empty()) << "a null argument must not reach the host";

  host_->SetHandler("Boom", [](const host::HostCall&) -> std::string { throw std::runtime_error("host down"); });
  EXPECT_EQ(NativeInterface::CallClientFunc("Boom", "m", std::nullopt), "");
  host_->SetRunning(false);
  host_->SetAnswer("F", "x");
  EXPECT_EQ(NativeInterface::CallClientFunc("F", "m", std::nullopt), "");
  host::HostBridge::SetBackend(nullptr);
  EXPECT_EQ(NativeInterface::CallClientFunc("F", "m", std::nullopt), "");
}

}  // namespace
}  // namespace hotshell::testing
