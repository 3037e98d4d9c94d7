#include "hotfix/bindings/asset_map_bindings.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "assets/asset_bundle_manifest.h"
#include "assets/r_asset_map.h"
#include "assets/r_asset_map_loader.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

using runtime::ToUtf8;

RAssetMap& Map() {
  RAssetMap* map = RAssetMap::Singleton();
  if (map == nullptr) throw runtime::ScriptError(runtime::ScriptErrorKind::kInvalidOperation, "no RAssetMap");
  return *map;
}

MonoArray* ToStringArray(const std::vector<std::string>& names) {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw runtime::ScriptError(runtime::ScriptErrorKind::kInvalidOperation, "no script domain");
  MonoArray* array = mono_array_new(domain->Raw(), mono_get_string_class(), names.size());
  for (size_t i = 0; i < names.size(); ++i) mono_array_setref(array, i, runtime::NewString(names[i]));
  return array;
}

MonoString* GetBundelName(MonoObject*, MonoString* assetName) {
  return runtime::NewString(Map().GetBundelName(ToUtf8(assetName)));
}
void Clear(MonoObject*) { Map().Clear(); }
MonoArray* AllBundleNames(MonoObject*) { return ToStringArray(Map().GetAllBundleName()); }
MonoArray* BundlesOfType(MonoObject*, int32_t type) {
  return ToStringArray(Map().GetBundleByType(static_cast<BundleType>(type)));
}
void Deserialize(MonoString* path) { RAssetMapLoader::Deserialize(ToUtf8(path)); }

std::vector<std::string> Strings(MonoArray* array) {
  std::vector<std::string> out;
  const size_t n = array == nullptr ? 0 : mono_array_length(array);
  for (size_t i = 0; i < n; ++i) out.push_back(ToUtf8(mono_array_get(array, MonoString*, i)));
  return out;
}

std::optional<std::string> OptionalText(MonoString* s) {
  return s == nullptr ? std::nullopt : std::optional<std::string>(ToUtf8(s));
}

MonoString* TextOrNull(const std::optional<std::string>& s) { return s ? runtime::NewString(*s) : nullptr; }

// Bundles with their dependencies as parallel arrays: names, dependency counts, and all
// dependencies one after another.
struct FlatBundles {
  std::vector<std::string> names;
  std::vector<int32_t> counts;
  std::vector<std::string> deps;
};

FlatBundles ReadFlat(MonoArray* names, MonoArray* counts, MonoArray* deps) {
  FlatBundles flat{Strings(names), {}, Strings(deps)};
  const size_t n = counts == nullptr ? 0 : mono_array_length(counts);
  for (size_t i = 0; i < n; ++i) flat.counts.push_back(mono_array_get(counts, int32_t, i));
  size_t total = 0;
  for (int32_t c : flat.counts) total += static_cast<size_t>(std::max(c, 0));
  if (flat.counts.size() != flat.names.size() || total != flat.deps.size()) {
    throw std::invalid_argument("asset map: bundle and dependency lists do not match");
  }
  return flat;
}

// Replaces the map's data with the script record, handed over as parallel arrays.
void InitData(MonoObject*, MonoString* methodName, MonoArray* buildPaths, MonoArray* bundleNames, MonoArray* depCounts,
              MonoArray* deps, MonoArray* assetNames, MonoArray* assetBundles, MonoArray* assetTypes) {
  FlatBundles flat = ReadFlat(bundleNames, depCounts, deps);
  std::vector<std::string> paths = Strings(buildPaths);
  auto data = std::make_shared<RAssetMapData>();
  data->methodName = OptionalText(methodName);
  size_t next = 0;
  for (size_t i = 0; i < flat.names.size(); ++i) {
    RAssetMapData::PlatFormManiFestEntry entry;
    entry.bundleBuildPath = i < paths.size() ? paths[i] : std::string();
    entry.bundleName = flat.names[i];
    for (int32_t k = 0; k < flat.counts[i]; ++k) entry.Dependencies->push_back(flat.deps[next++]);
    data->maniFestList.push_back(std::move(entry));
  }
  std::vector<std::string> assets = Strings(assetNames), bundles = Strings(assetBundles);
  const size_t types = assetTypes == nullptr ? 0 : mono_array_length(assetTypes);
  if (assets.size() != bundles.size() || assets.size() != types) {
    throw std::invalid_argument("asset map: asset lists do not match");
  }
  for (size_t i = 0; i < assets.size(); ++i) {
    RAssetMapData::AssetMapEntry entry;
    entry.assetName = assets[i];
    entry.bundleName = bundles[i];
    entry.bundelType = static_cast<BundleType>(mono_array_get(assetTypes, int32_t, i));
    data->assetEntryList.push_back(std::move(entry));
  }
  Map().Init(std::move(data));
}

// The map's data as the same parallel arrays (a copy for script code).
MonoString* ExportData(MonoObject*, MonoArray** buildPaths, MonoArray** bundleNames, MonoArray** depCounts,
                       MonoArray** deps, MonoArray** assetNames, MonoArray** assetBundles, MonoArray** assetTypes) {
  const RAssetMapData& data = *Map().assetMapData();
  std::vector<std::string> paths, names, all_deps, assets, bundles;
  std::vector<int32_t> counts, types;
  for (const auto& e : data.maniFestList) {
    paths.push_back(e.bundleBuildPath.value_or(""));
    names.push_back(e.bundleName.value_or(""));
    counts.push_back(static_cast<int32_t>(e.Dependencies->size()));
    all_deps.insert(all_deps.end(), e.Dependencies->begin(), e.Dependencies->end());
  }
  for (const auto& e : data.assetEntryList) {
    assets.push_back(e.assetName.value_or(""));
    bundles.push_back(e.bundleName.value_or(""));
    types.push_back(static_cast<int32_t>(e.bundelType));
  }
  auto ints = [](const std::vector<int32_t>& v) {
    MonoArray* a = mono_array_new(mono_domain_get(), mono_get_int32_class(), v.size());
    for (size_t i = 0; i < v.size(); ++i) mono_array_set(a, int32_t, i, v[i]);
    return a;
  };
  *buildPaths = ToStringArray(paths);
  *bundleNames = ToStringArray(names);
  *depCounts = ints(counts);
  *deps = ToStringArray(all_deps);
  *assetNames = ToStringArray(assets);
  *assetBundles = ToStringArray(bundles);
  *assetTypes = ints(types);
  return TextOrNull(data.methodName);
}

void SetMethodName(MonoObject*, MonoString* name) { Map().SetMethodName(ToUtf8(name)); }

MonoArray* GetAllDependencies(MonoObject*, MonoString* bundleName) {
  std::shared_ptr<std::vector<std::string>> deps = Map().GetAllDependencies(ToUtf8(bundleName));
  return deps ? ToStringArray(*deps) : nullptr;
}

MonoString* GetBundleBuildPath(MonoObject*, MonoString* bundleName) {
  return runtime::NewString(Map().GetBundleBuildPath(ToUtf8(bundleName)));
}

void AddAssetEntry(MonoObject*, MonoString* assetName, MonoString* bundleName, int32_t type) {
  RAssetMapData::AssetMapEntry entry;
  entry.assetName = OptionalText(assetName);
  entry.bundleName = OptionalText(bundleName);
  entry.bundelType = static_cast<BundleType>(type);
  Map().AddAssetEntry(entry);
}

void AddManiFestEntry(MonoObject*, MonoArray* bundleNames, MonoArray* depCounts, MonoArray* deps,
                      MonoString* bundleBuildPath) {
  FlatBundles flat = ReadFlat(bundleNames, depCounts, deps);
  AssetBundleManifest manifest;
  size_t next = 0;
  for (size_t i = 0; i < flat.names.size(); ++i) {
    std::vector<std::string> d(flat.deps.begin() + static_cast<std::ptrdiff_t>(next),
                               flat.deps.begin() + static_cast<std::ptrdiff_t>(next + flat.counts[i]));
    next += static_cast<size_t>(flat.counts[i]);
    manifest.AddBundle(flat.names[i], std::move(d));
  }
  Map().AddManiFestEntry(&manifest, ToUtf8(bundleBuildPath));
}

MonoString* MapText(MonoObject*) { return runtime::NewString(Map().ToString()); }

}  // namespace

void BindRAssetMap() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&GetBundelName>("RAssetMap::GetBundelName"),
      runtime::Bind<&Clear>("RAssetMap::Clear"),
      runtime::Bind<&AllBundleNames>("RAssetMap::AllBundleNames"),
      runtime::Bind<&BundlesOfType>("RAssetMap::BundlesOfType"),
      runtime::Bind<&InitData>("RAssetMap::InitData"),
      runtime::Bind<&ExportData>("RAssetMap::ExportData"),
      runtime::Bind<&SetMethodName>("RAssetMap::SetMethodName"),
      runtime::Bind<&GetAllDependencies>("RAssetMap::Dependencies"),
      runtime::Bind<&GetBundleBuildPath>("RAssetMap::GetBundleBuildPath"),
      runtime::Bind<&AddAssetEntry>("RAssetMap::AddAsset"),
      runtime::Bind<&AddManiFestEntry>("RAssetMap::AddManifest"),
      runtime::Bind<&MapText>("RAssetMap::MapText"),
  });
}

void BindRAssetMapLoader() {
  runtime::RegisterInternalCalls({runtime::Bind<&Deserialize>("RAssetMapLoader::Deserialize")});
}

}  // namespace hotshell
