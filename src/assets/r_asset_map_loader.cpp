#include "assets/r_asset_map_loader.h"

#include <exception>

#include "assets/r_asset_map.h"
#include "assets/r_asset_map_json.h"
#include "logging/log_utils.h"
#include "util/file_utils.h"

namespace hotshell {

void RAssetMapLoader::Deserialize(const std::string& path) {
  try {
    const std::string text = FileUtils::ReadAllText(path);
    if (text.empty()) return;
    auto data = RAssetMapJson::FromJson(text);
    if (!data) {
      LogUtils::LogError("Deserialize resourceinfo Error! path is" + path);
      return;
    }
    RAssetMap* map = RAssetMap::Singleton();
    if (map == nullptr) {
      LogUtils::LogError("Deserialize resourceinfo Error! path is " + path);
      return;
    }
    map->Init(std::move(data));
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

}  // namespace hotshell
