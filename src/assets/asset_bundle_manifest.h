// AssetBundleManifest: the bundle names of one build and what each bundle depends on.
//
// The asset map copies its content into manifest entries (RAssetMap::AddManiFestEntry).
// Owned by whoever built it. Not thread-safe; used on the main thread. Never fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hotshell {

class AssetBundleManifest {
 public:
  // Adds a bundle at the end of the bundle list; a second call for the same name replaces its
  // dependencies and keeps its place.
  void AddBundle(std::string bundleName, std::vector<std::string> dependencies = {});

  // Every bundle name, in the order they were added; empty for an empty manifest.
  std::vector<std::string> GetAllAssetBundles() const;
  // Dependencies of the named bundle in their given order; empty for an unknown bundle.
  std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;

 private:
  struct Bundle {
    std::string name;
    std::vector<std::string> dependencies;
  };
  std::vector<Bundle> bundles_;
};

}  // namespace hotshell
