#include "shell/client_version.h"

#include "shell/game_config.h"

namespace hotshell {

std::optional<std::string> ClientVersion::GetClientVersion() {
  GameConfig* config = GameConfig::Singleton();
  if (config == nullptr) return std::nullopt;
  return config->MethodVersion();
}

}  // namespace hotshell
