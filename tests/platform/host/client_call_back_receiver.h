// A component that records the "ClientCallBack" messages delivered to its scene object, for the
// host backend tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace hotshell::host::testing {

// Also records the application pause and focus events, as "pause 1", "focus 0" ...
struct ClientCallBackReceiver : engine::Component {
  std::vector<std::string> got;
  std::vector<std::string> application;
  void OnApplicationPause(bool paused) override { application.push_back(paused ? "pause 1" : "pause 0"); }
  void OnApplicationFocus(bool focused) override { application.push_back(focused ? "focus 1" : "focus 0"); }
  bool ReceiveMessage(std::string_view method, const std::string& arg) override {
    if (method != "ClientCallBack") return false;
    got.push_back(arg);
    return true;
  }
};

}  // namespace hotshell::host::testing
