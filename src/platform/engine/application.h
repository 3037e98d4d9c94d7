// Application: the process-level settings the shell reads and sets: target frame rate, the
// development flag and internet reachability. The storage paths are AppPaths (app_paths.h).
//
// Reachability is computed from the machine's network interfaces at each read, unless a test or
// host overrides it.
// Owned by the Engine. Thread: main thread (reachability may be read from any thread).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hotshell::engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// One network interface as the reachability rule sees it.
struct NetworkInterfaceInfo {
  std::string name;
  bool up = false;        // administratively up and running
  bool loopback = false;
  bool hasAddress = false;  // carries an IPv4 or IPv6 address
};

class Application {
 public:
  // Frames per second the loop paces to; -1 means unpaced.
  int targetFrameRate() const { return target_frame_rate_; }
  void SetTargetFrameRate(int fps) { target_frame_rate_ = fps; }

  // The development-build flag: the build setting, unless set at run time (tests, the player).
  bool isDevelopmentBuild() const;
  void SetDevelopmentBuild(bool on) { development_build_ = on; }

  NetworkReachability internetReachability() const;
  // Fixes the reachability (tests, hosts that know better); nullopt returns to the interfaces.
  void OverrideReachability(std::optional<NetworkReachability> value) { reachability_override_ = value; }

  // The rule: a carrier interface (cellular modem names) that is up with an address gives
  // carrier data; any other non-loopback interface up with an address gives local area network,
  // which wins over carrier; otherwise not reachable.
  static NetworkReachability ReachabilityOf(const std::vector<NetworkInterfaceInfo>& interfaces);
  // The machine's interfaces now.
  static std::vector<NetworkInterfaceInfo> MachineInterfaces();

 private:
  int target_frame_rate_ = -1;
  std::optional<NetworkReachability> reachability_override_;
  std::optional<bool> development_build_;
};

}  // namespace hotshell::engine
