#include "platform/engine/application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <array>
#include <string_view>

#include "build_config.h"

namespace hotshell::engine {

namespace {

bool IsCarrierInterface(std::string_view name) {
  // Cellular modem interfaces as the common modem drivers name them.
  static constexpr std::array<std::string_view, 5> kCarrierPrefixes = {"rmnet", "ccmni", "wwan", "pdp", "v4-rmnet"};
  for (auto prefix : kCarrierPrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

bool Application::isDevelopmentBuild() const { return development_build_.value_or(build::kDevelopmentBuild); }

NetworkReachability Application::internetReachability() const {
  if (reachability_override_) return *reachability_override_;
  return ReachabilityOf(MachineInterfaces());
}

NetworkReachability Application::ReachabilityOf(const std::vector<NetworkInterfaceInfo>& interfaces) {
  bool carrier = false;
  for (const auto& i : interfaces) {
    if (!i.up || i.loopback || !i.hasAddress) continue;
    if (IsCarrierInterface(i.name)) {
      carrier = true;
    } else {
      return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> Application::MachineInterfaces() {
  std::vector<NetworkInterfaceInfo> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    NetworkInterfaceInfo info;
    info.name = a->ifa_name ? a->ifa_name : "";
    info.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    info.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    info.hasAddress = a->ifa_addr != nullptr &&
                      (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    out.push_back(std::move(info));
  }
  freeifaddrs(list);
  return out;
}

}  // namespace hotshell::engine
