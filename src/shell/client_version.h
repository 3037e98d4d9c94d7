// ClientVersion: the client version, the configured version of the current module
// (GameConfig::MethodVersion), read anew on every call. Main thread.
#pragma once

#include <optional>
#include <string>

namespace hotshell {

class ClientVersion {
 public:
  // Absent while GameConfig has no version (or before SingleManager::Init).
  static std::optional<std::string> GetClientVersion();
};

}  // namespace hotshell
