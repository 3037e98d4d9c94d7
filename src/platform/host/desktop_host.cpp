#include "platform/host/desktop_host.h"

#include "platform/host/host_bridge.h"

namespace hotshell::host {

std::optional<std::string> DesktopHost::ReceiveFromU3d(const std::string& message) {
  Handler handler;
  std::optional<HostCall> call;
  {
    std::lock_guard lock(mutex_);
    if (!running_) return std::nullopt;
    calls_.push_back(message);
    call = HostCall::Parse(message);
    if (!call) return std::string();
    auto it = handlers_.find(call->funName);
    if (it == handlers_.end()) return std::string();
    handler = it->second;
  }
  // Outside the lock: a handler may call back into this host (Send, SetAnswer).
  try {
    return handler(*call);
  } catch (const std::exception& e) {
    throw HostError(std::string("desktop host failed in ") + call->funName + ": " + e.what());
  }
}

void DesktopHost::SetAnswer(const std::string& funName, std::string answer) {
  SetHandler(funName, [answer = std::move(answer)](const HostCall&) { return answer; });
}

void DesktopHost::SetHandler(const std::string& funName, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[funName] = std::move(handler);
}

void DesktopHost::SetRunning(bool running) {
  std::lock_guard lock(mutex_);
  running_ = running;
}

std::vector<std::string> DesktopHost::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

bool DesktopHost::Send(const std::string& message) { return HostBridge::DeliverToShell(message); }

}  // namespace hotshell::host
