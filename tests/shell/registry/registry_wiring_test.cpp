// What the registry wires between the managers of lower libraries and the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/socket_client.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/single_manager.h"
#include "shell_test_support.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

using RegistryWiringTest = testing::ShellTest;

TEST_F(RegistryWiringTest, InitFillsTheLowerManagersSlotsAndSendsNetErrorToTheHostListeners) {
  EXPECT_EQ(TimerManager::Singleton(), SingleManager::Singleton()->GetTimeManager());
  SocketClient* socket = SocketClient::Singleton();
  ASSERT_NE(socket, nullptr);
  EXPECT_EQ(socket, SingleManager::Singleton()->GetSocketClient());
  const SocketClient::NetErrorReport& report = socket->netErrorReport();
  ASSERT_TRUE(report);

  const std::string text = R"({"funName":"NetError","methodName":"m"})";
  report(text);  // no dispatcher yet: logged, nothing else happens
  auto* dispatcher = engine_.CreateObject("dispatcher")->AddComponent<ClientMessageDisPatcher>();
  std::vector<std::string> heard;
  dispatcher->AddListener([&](const std::string& t) { heard.push_back(t); });
  report(text);
  EXPECT_EQ(heard, std::vector<std::string>{text});
}

}  // namespace
}  // namespace hotshell
