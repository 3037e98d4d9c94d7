#include "assets/r_asset_map_json.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace hotshell {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

ordered_json OptionalText(const std::optional<std::string>& s) {
  return s ? ordered_json(*s) : ordered_json(nullptr);
}

[[noreturn]] void WrongKind(std::string_view member, const json& value) {
  throw std::runtime_error("resourceinfo: member \"" + std::string(member) + "\" cannot hold a " +
                           value.type_name());
}

// Reads `obj[member]` into `out` when present; null makes it missing.
void ReadText(const json& obj, const char* member, std::optional<std::string>& out) {
  auto it = obj.find(member);
  if (it == obj.end()) return;
  if (it->is_null()) {
    out.reset();
  } else if (it->is_string()) {
    out = it->get<std::string>();
  } else {
    WrongKind(member, *it);
  }
}

// Calls `read` for every non-null item of the array `obj[member]`; null for the whole member
// keeps the list as it is.
template <typename Fn>
void ReadArray(const json& obj, const char* member, Fn&& read) {
  auto it = obj.find(member);
  if (it == obj.end() || it->is_null()) return;
  if (!it->is_array()) WrongKind(member, *it);
  for (const auto& item : *it) {
    if (!item.is_null()) read(item);
  }
}

const json& RequireObject(const json& value, std::string_view what) {
  if (!value.is_object()) WrongKind(what, value);
  return value;
}

RAssetMapData::PlatFormManiFestEntry ReadManifestEntry(const json& value) {
  const json& obj = RequireObject(value, "maniFestList");
  RAssetMapData::PlatFormManiFestEntry entry;
  ReadText(obj, "bundleBuildPath", entry.bundleBuildPath);
  ReadText(obj, "bundleName", entry.bundleName);
  ReadArray(obj, "Dependencies", [&](const json& dep) {
    if (!dep.is_string()) WrongKind("Dependencies", dep);
    entry.Dependencies->push_back(dep.get<std::string>());
  });
  return entry;
}

RAssetMapData::AssetMapEntry ReadAssetEntry(const json& value) {
  const json& obj = RequireObject(value, "assetEntryList");
  RAssetMapData::AssetMapEntry entry;
  ReadText(obj, "bundleName", entry.bundleName);
  ReadText(obj, "assetName", entry.assetName);
  if (auto it = obj.find("bundelType"); it != obj.end()) {
    // The type is a 32-bit integer; its number is kept even outside the named values.
    if (!it->is_number_integer()) WrongKind("bundelType", *it);
    const bool fits = it->is_number_unsigned()
                          ? it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
                          : it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) WrongKind("bundelType", *it);
    entry.bundelType = static_cast<BundleType>(it->get<std::int32_t>());
  }
  return entry;
}

}  // namespace

std::string RAssetMapJson::ToJson(const RAssetMapData& data) {
  ordered_json manifests = ordered_json::array();
  for (const auto& m : data.maniFestList) {
    ordered_json e = ordered_json::object();
    e["bundleBuildPath"] = OptionalText(m.bundleBuildPath);
    e["bundleName"] = OptionalText(m.bundleName);
    e["Dependencies"] = m.Dependencies ? ordered_json(*m.Dependencies) : ordered_json::array();
    manifests.push_back(std::move(e));
  }
  ordered_json assets = ordered_json::array();
  for (const auto& a : data.assetEntryList) {
    ordered_json e = ordered_json::object();
    e["bundleName"] = OptionalText(a.bundleName);
    e["assetName"] = OptionalText(a.assetName);
    e["bundelType"] = static_cast<std::int32_t>(a.bundelType);
    assets.push_back(std::move(e));
  }
  ordered_json root = ordered_json::object();
  root["maniFestList"] = std::move(manifests);
  root["assetEntryList"] = std::move(assets);
  root["methodName"] = OptionalText(data.methodName);
  // Invalid UTF-8 in a name is replaced rather than failing the whole text.
  return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::shared_ptr<RAssetMapData> RAssetMapJson::FromJson(std::string_view text) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("resourceinfo: ") + e.what());
  }
  if (root.is_null()) return nullptr;
  RequireObject(root, "resourceinfo");
  auto data = std::make_shared<RAssetMapData>();
  ReadArray(root, "maniFestList", [&](const json& v) { data->maniFestList.push_back(ReadManifestEntry(v)); });
  ReadArray(root, "assetEntryList", [&](const json& v) { data->assetEntryList.push_back(ReadAssetEntry(v)); });
  ReadText(root, "methodName", data->methodName);
  return data;
}

}  // namespace hotshell
