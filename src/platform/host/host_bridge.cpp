#include "platform/host/host_bridge.h"

#include <mutex>

#include "platform/engine/engine.h"

namespace hotshell::host {

namespace {

struct BridgeState {
  std::mutex mutex;
  std::shared_ptr<HostBackend> backend;
  std::string receiver = HostBridge::kDefaultReceiverObject;
  HostBridge::Observer observer;
};

BridgeState& State() {
  static BridgeState state;
  return state;
}

void Observe(const HostTraffic& traffic) {
  HostBridge::Observer observer;
  {
    std::lock_guard lock(State().mutex);
    observer = State().observer;
  }
  if (observer) observer(traffic);
}

}  // namespace

void HostBridge::SetBackend(std::shared_ptr<HostBackend> backend) {
  std::lock_guard lock(State().mutex);
  State().backend = std::move(backend);
}

std::shared_ptr<HostBackend> HostBridge::Backend() {
  std::lock_guard lock(State().mutex);
  return State().backend;
}

std::optional<std::string> HostBridge::CallHost(const std::string& message) {
  std::shared_ptr<HostBackend> backend = Backend();
  std::optional<std::string> answer;
  try {
    if (backend) answer = backend->ReceiveFromU3d(message);
  } catch (...) {
    Observe({HostTraffic::Direction::ToHost, message, std::nullopt});
    throw;
  }
  Observe({HostTraffic::Direction::ToHost, message, answer});
  return answer;
}

bool HostBridge::DeliverToShell(const std::string& message) {
  return DeliverToObject(ReceiverObjectName(), kReceiverMethod, message);
}

bool HostBridge::DeliverToObject(const std::string& objectName, const std::string& method,
                                 const std::string& message) {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return false;
  Observe({HostTraffic::Direction::ToShell, message, std::nullopt});
  engine->SendMessage(objectName, method, message);
  return true;
}

bool HostBridge::DeliverApplicationPause(bool paused) {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return false;
  engine->PostApplicationPause(paused);
  return true;
}

bool HostBridge::DeliverApplicationFocus(bool focused) {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return false;
  engine->PostApplicationFocus(focused);
  return true;
}

void HostBridge::SetReceiverObjectName(std::string name) {
  std::lock_guard lock(State().mutex);
  State().receiver = std::move(name);
}

std::string HostBridge::ReceiverObjectName() {
  std::lock_guard lock(State().mutex);
  return State().receiver;
}

void HostBridge::SetObserver(Observer observer) {
  std::lock_guard lock(State().mutex);
  State().observer = std::move(observer);
}

}  // namespace hotshell::host
