// RAssetMapData: the content of the asset map, as stored in the "resourceinfo" file.
//
// A plain record; RAssetMap owns the current one through a shared pointer, so holders of an old
// record keep it alive after the map installs a new one. Strings that may be missing (a file may
// hold null for them) are optional. Not thread-safe; used on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/bundle_type.h"

namespace hotshell {

class RAssetMapData {
 public:
  // One asset: the bundle that holds it and that bundle's kind. Keyed by assetName.
  class AssetMapEntry {
   public:
    // Both names missing, type shared.
    AssetMapEntry() = default;
    // Sets both names; the type is derived from the bundle name's prefix.
    AssetMapEntry(std::string assetName, std::string bundleName);

    std::optional<std::string> bundleName;
    std::optional<std::string> assetName;
    BundleType bundelType = BundleType::shared;

   private:
    // The first kind (in value order) whose name followed by "_" starts bundleName; shared when
    // none does.
    static BundleType GetBundleType(std::string_view bundleName);
  };

  // One bundle of a build: where it was built and which bundles it needs. Keyed by bundleName.
  class PlatFormManiFestEntry {
   public:
    std::optional<std::string> bundleBuildPath = std::string();
    std::optional<std::string> bundleName = std::string();
    // Shared so that a list handed out by RAssetMap::GetAllDependencies stays valid while the
    // map's entry lists grow or are cleared. Never null.
    std::shared_ptr<std::vector<std::string>> Dependencies = std::make_shared<std::vector<std::string>>();
  };

  std::vector<PlatFormManiFestEntry> maniFestList;
  std::vector<AssetMapEntry> assetEntryList;
  std::optional<std::string> methodName = std::string();
};

}  // namespace hotshell
