#include "shell/game_config.h"

#include <stdexcept>

#include "logging/log_utils.h"
#include "util/file_utils.h"
#include "util/path_utils.h"

namespace hotshell {

std::string GameConfig::GameConfigFile() {
  return PathUtils::CombinePath({PathUtils::StreamingAssetsWWWPath(), "Config", "game.xml"});
}

void GameConfig::Init(const std::string& name) {
  methodName = name;
  Load(GameConfigFile());
}

bool GameConfig::Load(const std::string& pathConfig) {
  if (methodName.empty()) {
    LogUtils::LogError("load gameconifg error! method name is nil!");
    return false;
  }
  try {
    std::optional<XmlElement> root = FileUtils::ReadXMLFile(pathConfig);
    if (!root) throw std::runtime_error("no configuration at " + pathConfig);
    std::optional<XmlElement> methods = root->FirstChild("methods");
    if (!methods) throw std::runtime_error("no \"methods\" element in " + pathConfig);
    std::optional<std::vector<XmlElement>> entries = methods->Children();
    if (!entries) throw std::runtime_error("no module entries in " + pathConfig);
    for (const XmlElement& entry : *entries) {
      if (entry.Attribute("name") == methodName) {
        mMethodVersion = entry.Attribute("version");
        break;
      }
    }
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  return true;
}

}  // namespace hotshell
