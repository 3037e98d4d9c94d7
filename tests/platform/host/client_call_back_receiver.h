// A component that records the "ClientCallBack" messages delivered to its scene object, for the
// host backend tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace hotshell::host::testing {

struct ClientCallBackReceiver : engine::Component {
  std::vector<std::string> got;
  bool ReceiveMessage(std::string_view method, const std::string& arg) override {
    if (method != "ClientCallBack") return false;
    got.push_back(arg);
    return true;
  }
};

}  // namespace hotshell::host::testing
