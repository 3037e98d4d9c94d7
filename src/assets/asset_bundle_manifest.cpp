#include "assets/asset_bundle_manifest.h"

#include <algorithm>

namespace hotshell {

void AssetBundleManifest::AddBundle(std::string bundleName, std::vector<std::string> dependencies) {
  auto it = std::find_if(bundles_.begin(), bundles_.end(), [&](const Bundle& b) { return b.name == bundleName; });
  if (it != bundles_.end()) {
    it->dependencies = std::move(dependencies);
    return;
  }
  bundles_.push_back({std::move(bundleName), std::move(dependencies)});
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  names.reserve(bundles_.size());
  for (const auto& b : bundles_) names.push_back(b.name);
  return names;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
  for (const auto& b : bundles_) {
    if (b.name == bundleName) return b.dependencies;
  }
  return {};
}

}  // namespace hotshell
