#include <gtest/gtest.h>

#include "platform/engine/application.h"

namespace hotshell::engine {
namespace {

TEST(ApplicationTest, ReachabilityFromInterfaces) {
  using R = NetworkReachability;
  NetworkInterfaceInfo lo{"lo", true, true, true};
  NetworkInterfaceInfo wlan{"wlan0", true, false, true};
  NetworkInterfaceInfo wlan_down{"wlan0", false, false, true};
  NetworkInterfaceInfo eth_no_address{"eth0", true, false, false};
  NetworkInterfaceInfo modem{"rmnet_data0", true, false, true};
  struct Case {
    std::vector<NetworkInterfaceInfo> interfaces;
    R expected;
  } cases[] = {
      {{}, R::NotReachable},
      {{lo}, R::NotReachable},
      {{lo, wlan_down, eth_no_address}, R::NotReachable},
      {{lo, modem}, R::ReachableViaCarrierDataNetwork},
      {{modem, wlan}, R::ReachableViaLocalAreaNetwork},
      {{wlan}, R::ReachableViaLocalAreaNetwork},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Application::ReachabilityOf(c.interfaces), c.expected) << c.interfaces.size() << " interfaces";
  }
}

TEST(ApplicationTest, MachineHasLoopbackAndOverrideWins) {
  auto interfaces = Application::MachineInterfaces();
  EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const auto& i) { return i.loopback; }));
  Application app;
  app.OverrideReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(app.internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  app.SetDevelopmentBuild(!app.isDevelopmentBuild());
  EXPECT_NE(app.isDevelopmentBuild(), Application().isDevelopmentBuild()) << "the run-time setting wins";
}

}  // namespace
}  // namespace hotshell::engine
