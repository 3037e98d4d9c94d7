// The debugger service, when the runtime starts with it, listens on the loopback address only.
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"
#include "support/free_port.h"

namespace hotshell::runtime {
namespace {

// Local addresses of the listening TCP sockets on port (from /proc/net/tcp and tcp6).
std::vector<std::string> ListenersOn(uint16_t port) {
  std::vector<std::string> out;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      size_t colon = local.find(':');
      if (state == "0A" && std::stoul(local.substr(colon + 1), nullptr, 16) == port) out.push_back(local.substr(0, colon));
    }
  }
  return out;
}

TEST(ScriptDebugger, ListensOnLoopbackOnly) {
  // A port the kernel just handed out, so parallel test runs do not meet.
  const uint16_t port = static_cast<uint16_t>(testing::FreeLoopbackPort());
  RuntimeOptions options;
  options.debugger_port = port;
  ScriptRuntime::Init(options);
  auto domain = ScriptDomain::Create("debugged");
  EXPECT_TRUE(domain->StartDebugService(port));
  EXPECT_FALSE(domain->StartDebugService(port + 1));  // only the port the runtime serves

  // The service binds its socket while the runtime starts.
  std::vector<std::string> listeners = ListenersOn(port);
  ASSERT_EQ(listeners.size(), 1u);
  EXPECT_EQ(listeners[0], "0100007F");  // 127.0.0.1
  domain->StopDebugService();
  EXPECT_FALSE(domain->DebugServiceRunning());
}

}  // namespace
}  // namespace hotshell::runtime
