#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/host/host_bridge.h"

#include "platform/host/client_call_back_receiver.h"

namespace hotshell::host {
namespace {

using Receiver = testing::ClientCallBackReceiver;

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostBridge::SetBackend(host_);
    HostBridge::SetObserver([this](const HostTraffic& t) { traffic_.push_back(t); });
  }
  void TearDown() override {
    HostBridge::SetObserver(nullptr);
    HostBridge::SetBackend(nullptr);
  }
  std::vector<HostTraffic> traffic_;
  std::shared_ptr<DesktopHost> host_ = std::make_shared<DesktopHost>();
  engine::Engine engine_{std::make_shared<engine::ManualClock>()};
};

TEST_F(DesktopHostTest, AnswersFromTableAndRecordsCalls) {
  host_->SetAnswer("GetResourceUrl", "http://127.0.0.1:8080/content");
  host_->SetHandler("Echo", [](const HostCall& c) { return c.args.empty() ? "" : c.args[0].second; });
  EXPECT_EQ(HostBridge::CallHost("unity://method/GetResourceUrl?methodName==m"), "http://127.0.0.1:8080/content");
  EXPECT_EQ(HostBridge::CallHost("unity://method/Echo?methodName==m&&v==hi"), "hi");
  EXPECT_EQ(HostBridge::CallHost("unity://method/Unknown?methodName==m"), "");
  EXPECT_EQ(host_->Calls().size(), 3u);
  ASSERT_EQ(traffic_.size(), 3u);
  EXPECT_EQ(traffic_[1].direction, HostTraffic::Direction::ToHost);
  EXPECT_EQ(traffic_[1].answer, "hi");
}

TEST_F(DesktopHostTest, NotRunningSendsNothingAndFailingHandlerIsHostError) {
  host_->SetHandler("Boom", [](const HostCall&) -> std::string { throw std::runtime_error("no"); });
  EXPECT_THROW(HostBridge::CallHost("unity://method/Boom?methodName==m"), HostError);
  host_->SetRunning(false);
  EXPECT_EQ(HostBridge::CallHost("unity://method/GetResourceUrl?methodName==m"), std::nullopt);
  EXPECT_EQ(host_->Calls().size(), 1u);
  ASSERT_EQ(traffic_.size(), 2u);
  EXPECT_EQ(traffic_[0].answer, std::nullopt) << "a failed call answers nothing";
  HostBridge::SetBackend(nullptr);
  EXPECT_EQ(HostBridge::CallHost("unity://method/F?methodName==m"), std::nullopt);
}

TEST_F(DesktopHostTest, SendQueuesToReceivingObjectOnNextFrame) {
  auto* receiver = engine_.CreateObject(HostBridge::ReceiverObjectName())->AddComponent<Receiver>();
  ASSERT_TRUE(host_->Send(R"({"funName":"ForceInit","methodName":"m"})"));
  EXPECT_TRUE(receiver->got.empty());
  engine_.Tick();
  EXPECT_EQ(receiver->got, (std::vector<std::string>{R"({"funName":"ForceInit","methodName":"m"})"}));
  ASSERT_EQ(traffic_.size(), 1u);
  EXPECT_EQ(traffic_[0].direction, HostTraffic::Direction::ToShell);
}

}  // namespace
}  // namespace hotshell::host
