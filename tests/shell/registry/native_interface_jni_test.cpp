#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/host/host_bridge.h"
#include "platform/host/jni_host.h"
#include "shell/native_interface.h"

namespace hotshell {
namespace {

TEST(NativeInterfaceJniTest, CallsReachTheJavaHostAndFailuresYieldEmpty) {
  host::JniHost::StartVm();
  auto activity = std::make_shared<host::JniHost>();
  host::HostBridge::SetBackend(activity);
  activity->InstallActivity();
  activity->SetActivityAnswer("GetResourceUrl", "http://127.0.0.1:8080/");

  EXPECT_EQ(NativeInterface::CallClientFunc("GetResourceUrl", "m", std::vector<ClientFuncArg>{}), "http://127.0.0.1:8080/");
  EXPECT_EQ(activity->ActivityReceived(), (std::vector<std::string>{"unity://method/GetResourceUrl?methodName==m"}));
  EXPECT_EQ(NativeInterface::CallClientFunc("HostFailure", "m", std::nullopt), "") << "a Java exception";

  activity->UninstallActivity();
  EXPECT_EQ(NativeInterface::CallClientFunc("GetResourceUrl", "m", std::nullopt), "") << "null m_instance";

  host::HostBridge::SetBackend(std::make_shared<host::JniHost>("com/hotshell/host/Missing"));
  EXPECT_EQ(NativeInterface::CallClientFunc("GetResourceUrl", "m", std::nullopt), "") << "missing class";
  host::HostBridge::SetBackend(nullptr);
}

}  // namespace
}  // namespace hotshell
