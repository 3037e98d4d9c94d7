#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "util/tools.h"

namespace hotshell {
namespace {

class ToolsEngineTest : public ::testing::Test {
 protected:
  engine::Engine engine_{std::make_shared<engine::ManualClock>()};
};

TEST_F(ToolsEngineTest, SetLayerReachesDescendantsOnlyWhenAsked) {
  engine::SceneObject* root = engine_.CreateObject("root");
  engine::SceneObject* child = engine_.CreateObject("child");
  engine::SceneObject* grandchild = engine_.CreateObject("grandchild");
  child->SetParent(root);
  grandchild->SetParent(child);
  Tools::SetLayer(root, 5, false);
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 0);
  Tools::SetLayer(root, 7, true);
  EXPECT_EQ(child->layer(), 7);
  EXPECT_EQ(grandchild->layer(), 7);
  Tools::SetLayer(nullptr, 1, true);
}

TEST_F(ToolsEngineTest, TimeScaleHelpersPauseAndRestoreGameTime) {
  Tools::SetTimeScaleZero();
  EXPECT_EQ(Tools::GetTimeScale(), 0.0f);
  EXPECT_EQ(engine_.time().timeScale(), 0.0f);
  Tools::ResetTimeScale();
  EXPECT_EQ(Tools::GetTimeScale(), 1.0f);
}

TEST_F(ToolsEngineTest, ReachabilityFollowsTheApplication) {
  using R = engine::NetworkReachability;
  struct Case {
    R reported;
    bool connected, wifi;
  } cases[] = {{R::NotReachable, false, false},
               {R::ReachableViaCarrierDataNetwork, true, false},
               {R::ReachableViaLocalAreaNetwork, true, true}};
  for (const auto& c : cases) {
    engine_.application().OverrideReachability(c.reported);
    EXPECT_EQ(Tools::IsConnectNet(), c.connected) << static_cast<int>(c.reported);
    EXPECT_EQ(Tools::IsWifiConnect(), c.wifi) << static_cast<int>(c.reported);
  }
}

}  // namespace
}  // namespace hotshell
