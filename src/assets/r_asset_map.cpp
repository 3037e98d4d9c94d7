#include "assets/r_asset_map.h"

#include <algorithm>
#include <mutex>

#include "assets/asset_bundle_manifest.h"
#include "assets/r_asset_map_json.h"
#include "logging/log_utils.h"
#include "util/instance_slot.h"

namespace hotshell {
namespace {

bool Matches(const std::optional<std::string>& key, std::string_view name) { return key && *key == name; }

template <typename Entry>
const Entry* FindFirst(const std::vector<Entry>& list, std::string_view name) {
  for (const auto& e : list) {
    if constexpr (requires { e.assetName; }) {
      if (Matches(e.assetName, name)) return &e;
    } else {
      if (Matches(e.bundleName, name)) return &e;
    }
  }
  return nullptr;
}

InstanceSlot<RAssetMap> g_instance;
std::mutex g_create_lock;

}  // namespace

RAssetMap* RAssetMap::Singleton() {
  if (RAssetMap* map = g_instance.Get()) return map;
  std::lock_guard lock(g_create_lock);
  if (RAssetMap* map = g_instance.Get()) return map;
  // Lives for the process: the map is reached from threads until the very end.
  auto* map = new RAssetMap();
  g_instance.Set(map);
  return map;
}

RAssetMap::RAssetMap() : assetMapData_(std::make_shared<RAssetMapData>()) {}

void RAssetMap::Init(std::shared_ptr<RAssetMapData> data) {
  assetMapData_ = data ? std::move(data) : std::make_shared<RAssetMapData>();
}

void RAssetMap::Clear() {
  assetMapData_->methodName = std::string();
  assetMapData_->maniFestList.clear();
  assetMapData_->assetEntryList.clear();
}

void RAssetMap::SetMethodName(std::string methodName) { assetMapData_->methodName = std::move(methodName); }

std::shared_ptr<std::vector<std::string>> RAssetMap::GetAllDependencies(std::string_view bundleName) const {
  const auto* e = FindFirst(assetMapData_->maniFestList, bundleName);
  return e ? e->Dependencies : nullptr;
}

std::string RAssetMap::GetBundelName(std::string_view assetName) const {
  const auto* e = FindFirst(assetMapData_->assetEntryList, assetName);
  return e && e->bundleName ? *e->bundleName : std::string();
}

std::string RAssetMap::GetBundleBuildPath(std::string_view bundleName) const {
  const auto* e = FindFirst(assetMapData_->maniFestList, bundleName);
  return e && e->bundleBuildPath ? *e->bundleBuildPath : std::string();
}

std::vector<std::string> RAssetMap::GetBundleByType(BundleType type) const {
  std::vector<std::string> names;
  for (const auto& e : assetMapData_->assetEntryList) {
    if (e.bundelType != type || !e.bundleName) continue;
    if (std::find(names.begin(), names.end(), *e.bundleName) == names.end()) names.push_back(*e.bundleName);
  }
  return names;
}

std::vector<std::string> RAssetMap::GetAllBundleName() const {
  std::vector<std::string> names;
  for (const auto& e : assetMapData_->assetEntryList) {
    if (!e.bundleName) continue;
    if (std::find(names.begin(), names.end(), *e.bundleName) == names.end()) names.push_back(*e.bundleName);
  }
  return names;
}

void RAssetMap::AddManiFestEntry(const AssetBundleManifest* mainFest, const std::string& bundleBuildPath) {
  if (mainFest == nullptr) return;
  for (const auto& bundleName : mainFest->GetAllAssetBundles()) {
    RAssetMapData::PlatFormManiFestEntry entry;
    entry.bundleBuildPath = bundleBuildPath;
    entry.bundleName = bundleName;
    LogUtils::Log("AddManiFestEntry = " + bundleName + "  " + bundleBuildPath);
    // The entry's list is shared with the stored copy, so dependencies filled in after the
    // insertion reach a newly added entry; a discarded duplicate takes them with it.
    auto deps = entry.Dependencies;
    UpdateMainFestEntry(std::move(entry));
    for (auto& d : mainFest->GetAllDependencies(bundleName)) deps->push_back(std::move(d));
  }
}

void RAssetMap::AddAssetEntry(const RAssetMapData::AssetMapEntry& entry) { UpdateAssetEntry(entry); }

std::string RAssetMap::ToString() const { return RAssetMapJson::ToJson(*assetMapData_); }

void RAssetMap::UpdateMainFestEntry(RAssetMapData::PlatFormManiFestEntry entry) {
  if (entry.bundleName && FindFirst(assetMapData_->maniFestList, *entry.bundleName)) return;
  assetMapData_->maniFestList.push_back(std::move(entry));
}

void RAssetMap::UpdateAssetEntry(const RAssetMapData::AssetMapEntry& entry) {
  if (entry.assetName) {
    for (auto& e : assetMapData_->assetEntryList) {
      if (Matches(e.assetName, *entry.assetName)) {
        e.assetName = entry.assetName;
        e.bundleName = entry.bundleName;
        return;
      }
    }
  }
  assetMapData_->assetEntryList.push_back(entry);
}

}  // namespace hotshell
