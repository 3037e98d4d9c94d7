#include "shell/stored_module_record.h"

#include <cstdint>
#include <memory>
#include <span>

#include "util/file_utils.h"

namespace hotshell {
namespace {

// A record is a few hundred bytes; anything far larger is not one of ours.
constexpr size_t kMaxRecordBytes = 64 * 1024;

constexpr const char* kKnown[] = {"format", "name",   "client",  "version",   "file",         "sha256",
                                  "size",   "issued", "expires", "signature", "symbolsSha256"};

}  // namespace

std::optional<StoredModuleRecord> StoredModuleRecord::Read(const std::string& path) {
  const auto stream = FileUtils::ReadFileByBytesFromLocal(path);
  if (!stream || stream->bytes().size() > kMaxRecordBytes) return std::nullopt;
  const auto& bytes = stream->bytes();
  const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  try {
    StoredModuleRecord r;
    if (json.at("format").get<int>() < kFormat) return std::nullopt;
    r.claim.name = json.at("name").get<std::string>();
    r.claim.client = json.at("client").get<std::string>();
    r.claim.version = json.at("version").get<std::string>();
    r.file = json.at("file").get<std::string>();
    r.claim.sha256 = json.at("sha256").get<std::string>();
    r.claim.size = json.at("size").get<int64_t>();
    r.claim.issued = json.value("issued", int64_t{0});
    r.claim.expires = json.value("expires", int64_t{0});
    r.claim.signature = json.value("signature", std::string());
    if (json.contains("symbolsSha256")) r.claim.symbolsSha256 = json.at("symbolsSha256").get<std::string>();
    for (const auto& [key, value] : json.items()) {
      bool known = false;
      for (const char* k : kKnown) known = known || key == k;
      if (!known) r.extra[key] = value;
    }
    return r;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

void StoredModuleRecord::Write(const std::string& path) const {
  nlohmann::ordered_json json = {{"format", kFormat},         {"name", claim.name},     {"client", claim.client},
                                 {"version", claim.version},  {"file", file},           {"sha256", claim.sha256},
                                 {"size", claim.size.value_or(-1)}, {"issued", claim.issued},
                                 {"expires", claim.expires},  {"signature", claim.signature}};
  if (claim.symbolsSha256) json["symbolsSha256"] = *claim.symbolsSha256;
  for (const auto& [key, value] : extra.items()) json[key] = value;
  const std::string text = json.dump();
  FileUtils::ReplaceFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         FileUtils::Durability::kFlushed);
}

}  // namespace hotshell
