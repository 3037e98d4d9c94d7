// DesktopHost: an in-process stand-in for the host activity (the player's default host).
//
// It answers shell calls from a table keyed by host function name (SetAnswer / SetHandler;
// an unknown function answers ""), records every call in order, and sends host messages to the
// shell (Send, e.g. {"funName":"ForceInit","methodName":"..."}) through HostBridge. With the
// activity marked not running (SetRunning(false)) calls are not received and yield nullopt.
// A handler that throws makes the call fail as a host-side error.
// Thread: safe from any thread (one lock around the table and the record).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/host_backend.h"
#include "platform/host/host_call.h"

namespace hotshell::host {

class DesktopHost final : public HostBackend {
 public:
  using Handler = std::function<std::string(const HostCall&)>;

  std::string_view Name() const override { return "desktop"; }
  std::optional<std::string> ReceiveFromU3d(const std::string& message) override;

  void SetAnswer(const std::string& funName, std::string answer);
  void SetHandler(const std::string& funName, Handler handler);
  void SetRunning(bool running);

  // Every message received, in order.
  std::vector<std::string> Calls() const;
  // Sends a host message to the shell; false when no engine runs.
  bool Send(const std::string& message);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::vector<std::string> calls_;
  bool running_ = true;
};

}  // namespace hotshell::host
