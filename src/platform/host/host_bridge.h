// HostBridge: the process's chosen host backend, and the path of host-to-shell messages.
//
// The player chooses the backend once at start-up (SetBackend). CallHost passes a message to it
// (no backend behaves as a host without a running activity: nothing is sent, nullopt). Messages
// from the host (DeliverToShell) are queued to the current engine as a call of "ClientCallBack"
// on the receiving scene object (ReceiverObjectName, "ClientMessageDisPatcher" unless set), so
// they run on the main loop. An observer, when set, sees every message in both directions in the
// order they pass (the player's transcript).
// Thread: CallHost on the main thread; DeliverToShell from any thread (host threads included);
// the observer runs on the calling thread, so it must be thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/host_backend.h"

namespace hotshell::host {

struct HostTraffic {
  enum class Direction { ToHost, ToShell } direction;
  std::string message;
  // ToHost only: the host's answer; nullopt when nothing answered (no activity, or a failure).
  std::optional<std::string> answer;
};

class HostBridge {
 public:
  static constexpr const char kDefaultReceiverObject[] = "ClientMessageDisPatcher";
  static constexpr const char kReceiverMethod[] = "ClientCallBack";

  static void SetBackend(std::shared_ptr<HostBackend> backend);
  static std::shared_ptr<HostBackend> Backend();

  // Passes a message to the host; failures of the backend pass on as HostError.
  static std::optional<std::string> CallHost(const std::string& message);

  // Queues a host message for the receiving object's "ClientCallBack". False when no engine runs.
  static bool DeliverToShell(const std::string& message);
  // Queues a host message for any object and method (the host's general delivery facility).
  static bool DeliverToObject(const std::string& objectName, const std::string& method,
                              const std::string& message);

  // The host's activity paused / resumed, or gained / lost the focus: the current engine raises
  // OnApplicationPause / OnApplicationFocus in its next frame. False when no engine runs.
  static bool DeliverApplicationPause(bool paused);
  static bool DeliverApplicationFocus(bool focused);

  static void SetReceiverObjectName(std::string name);
  static std::string ReceiverObjectName();

  using Observer = std::function<void(const HostTraffic&)>;
  static void SetObserver(Observer observer);
};

}  // namespace hotshell::host
