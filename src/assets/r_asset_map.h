// RAssetMap: which bundle holds an asset, where a bundle was built and what it depends on.
//
// One instance lives for the process; Singleton() creates it on first request (the registry,
// SingleManager, asks for it in Init).
// Its data is one RAssetMapData held by shared pointer: Init and RAssetMapLoader::Deserialize
// replace the record as a whole, Clear empties the current one, and callers holding the old record
// (or a dependency list taken from it) keep valid data. Lookups compare names exactly; an entry
// whose key is missing never matches. Queries never fail.
// Lives on the main thread; no lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/bundle_type.h"
#include "assets/r_asset_map_data.h"

namespace hotshell {

class AssetBundleManifest;

class RAssetMap {
 public:
  // The process's instance, created on first request (from any thread); never released.
  static RAssetMap* Singleton();

  RAssetMap();

  // Replaces the data record with `data` (an empty record when null).
  void Init(std::shared_ptr<RAssetMapData> data);
  // Sets methodName to "" and empties both lists; the record stays the same object.
  void Clear();
  void SetMethodName(std::string methodName);

  // The stored dependency list of the first manifest entry named `bundleName` (not a copy);
  // null when no entry matches.
  std::shared_ptr<std::vector<std::string>> GetAllDependencies(std::string_view bundleName) const;
  // The bundle of the first asset entry named `assetName`, or "".
  std::string GetBundelName(std::string_view assetName) const;
  // The build path of the first manifest entry named `bundleName`, or "" (also when the path is
  // missing).
  std::string GetBundleBuildPath(std::string_view bundleName) const;
  // Bundle names of the asset entries of `type`, each once, in order of first occurrence.
  std::vector<std::string> GetBundleByType(BundleType type) const;
  // Bundle names of all asset entries, each once, in order of first occurrence.
  std::vector<std::string> GetAllBundleName() const;

  // One manifest entry per bundle of `mainFest` (nothing when it is null or empty); a bundle
  // that already has an entry keeps its old path and dependencies.
  void AddManiFestEntry(const AssetBundleManifest* mainFest, const std::string& bundleBuildPath);
  // Adds the entry, or moves an existing asset of the same name to the entry's bundle while
  // keeping its bundle type.
  void AddAssetEntry(const RAssetMapData::AssetMapEntry& entry);

  // The JSON text of the data record, in the "resourceinfo" format.
  std::string ToString() const;

  const std::shared_ptr<RAssetMapData>& assetMapData() const { return assetMapData_; }

 private:
  void UpdateMainFestEntry(RAssetMapData::PlatFormManiFestEntry entry);
  void UpdateAssetEntry(const RAssetMapData::AssetMapEntry& entry);

  std::shared_ptr<RAssetMapData> assetMapData_;
};

}  // namespace hotshell
