// HostBackend: one way of reaching the host activity from the shell.
//
// ReceiveFromU3d hands one message to the running host activity and returns its string answer.
// It returns nullopt when no activity instance is running (nothing was sent), and throws
// HostError when the host cannot be reached or fails (missing class, field or method, an error
// raised on the host side). Host-to-shell messages go through HostBridge::DeliverToShell.
// Thread: ReceiveFromU3d is called on the main thread and blocks until the host answers.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hotshell::host {

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HostBackend {
 public:
  virtual ~HostBackend() = default;
  // "desktop" or "jni".
  virtual std::string_view Name() const = 0;
  virtual std::optional<std::string> ReceiveFromU3d(const std::string& message) = 0;
};

}  // namespace hotshell::host
