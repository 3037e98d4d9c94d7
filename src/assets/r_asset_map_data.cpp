#include "assets/r_asset_map_data.h"

#include <array>
#include <utility>

namespace hotshell {

RAssetMapData::AssetMapEntry::AssetMapEntry(std::string assetName, std::string bundleName)
    : bundleName(std::move(bundleName)), assetName(std::move(assetName)) {
  bundelType = GetBundleType(*this->bundleName);
}

BundleType RAssetMapData::AssetMapEntry::GetBundleType(std::string_view bundleName) {
  static constexpr std::array<std::pair<std::string_view, BundleType>, 3> kKinds{{
      {"shared_", BundleType::shared},
      {"bstatic_", BundleType::bstatic},
      {"bdynamic_", BundleType::bdynamic},
  }};
  for (const auto& [prefix, type] : kKinds) {
    if (bundleName.starts_with(prefix)) return type;
  }
  return BundleType::shared;
}

}  // namespace hotshell
