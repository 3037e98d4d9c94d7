#include "shell/stored_versions.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "logging/log_utils.h"
#include "shell/stored_module_record.h"
#include "shell/update_path_segment.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kState = "state";
constexpr const char* kSerial = "serial";
constexpr const char* kStored = "stored";
constexpr const char* kReason = "reason";
constexpr const char* kHostTold = "hostTold";

StoredVersions::State StateFrom(const nlohmann::json& extra) {
  const auto it = extra.find(kState);
  if (it == extra.end() || !it->is_string()) return StoredVersions::State::kUntried;
  const std::string& s = it->get_ref<const std::string&>();
  if (s == "trial") return StoredVersions::State::kTrial;
  if (s == "good") return StoredVersions::State::kGood;
  if (s == "bad") return StoredVersions::State::kBad;
  return StoredVersions::State::kUntried;
}

int64_t NumberFrom(const nlohmann::json& extra, const char* key) {
  const auto it = extra.find(key);
  return it != extra.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// Newest first, by `key` (Entry::serial or Entry::stored).
void SortNewestFirst(std::vector<StoredVersions::Entry>& entries, int64_t StoredVersions::Entry::*key) {
  std::sort(entries.begin(), entries.end(), [key](const auto& a, const auto& b) { return a.*key > b.*key; });
}

void RemoveLogged(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) LogUtils::LogError("stored module not pruned: " + path.string() + ": " + ec.message());
}

}  // namespace

const char* StoredVersions::ToString(State state) {
  switch (state) {
    case State::kUntried: return "untried";
    case State::kTrial: return "trial";
    case State::kGood: return "good";
    case State::kBad: return "bad";
  }
  return "";
}

StoredVersions::StoredVersions(std::string methodDir) : dir_(std::move(methodDir)) {}

std::string StoredVersions::RecordPath(const std::string& version) const {
  return (fs::path(dir_) / version / StoredModuleRecord::kFileName).string();
}

std::vector<StoredVersions::Entry> StoredVersions::Entries() const {
  std::vector<Entry> entries;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(dir_, ec)) {
    const std::string version = item.path().filename().string();
    if (!item.is_directory(ec) || !IsSafePathSegment(version)) continue;
    if (auto entry = Find(version)) entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<StoredVersions::Entry> StoredVersions::Find(const std::string& version) const {
  if (!IsSafePathSegment(version)) return std::nullopt;
  const auto record = StoredModuleRecord::Read(RecordPath(version));
  if (!record || record->claim.version != version) return std::nullopt;
  Entry entry;
  entry.version = version;
  entry.state = StateFrom(record->extra);
  entry.serial = NumberFrom(record->extra, kSerial);
  entry.stored = NumberFrom(record->extra, kStored);
  entry.sha256 = record->claim.sha256;
  entry.reason = record->extra.value(kReason, std::string());
  entry.hostTold = record->extra.value(kHostTold, false);
  return entry;
}

std::vector<std::string> StoredVersions::GoodVersions(const std::string& except) const {
  std::vector<Entry> entries = Entries();
  SortNewestFirst(entries, &Entry::serial);
  std::vector<std::string> good;
  for (const Entry& entry : entries) {
    if (entry.state == State::kGood && entry.version != except) good.push_back(entry.version);
  }
  return good;
}

void StoredVersions::StampNewRecord(StoredModuleRecord& record) const {
  int64_t stored = 0;
  for (const Entry& entry : Entries()) stored = std::max(stored, entry.stored);
  record.extra[kState] = ToString(State::kUntried);
  record.extra[kStored] = stored + 1;
  for (const char* key : {kSerial, kReason, kHostTold}) record.extra.erase(key);
}

bool StoredVersions::IsBad(const std::string& version, const std::string& sha256) const {
  const auto entry = Find(version);
  return entry && entry->state == State::kBad && entry->sha256 == sha256;
}

bool StoredVersions::Mark(const std::string& version, State state, const std::string& reason) const {
  if (!IsSafePathSegment(version)) return false;
  auto record = StoredModuleRecord::Read(RecordPath(version));
  if (!record || record->claim.version != version) return false;
  record->extra[kState] = ToString(state);
  record->extra.erase(kReason);
  record->extra.erase(kHostTold);
  if (state == State::kGood || state == State::kBad) {
    int64_t serial = 0;
    for (const Entry& entry : Entries()) serial = std::max(serial, entry.serial);
    record->extra[kSerial] = serial + 1;
  }
  if (state == State::kBad) {
    record->extra[kReason] = reason;
    record->extra[kHostTold] = false;
  }
  record->Write(RecordPath(version));
  return true;
}

void StoredVersions::MarkHostTold(const std::string& version) const {
  auto record = StoredModuleRecord::Read(RecordPath(version));
  if (!record || record->claim.version != version) return;
  record->extra[kHostTold] = true;
  record->Write(RecordPath(version));
}

void StoredVersions::Prune(const std::string& current) const {
  std::vector<Entry> entries = Entries();
  std::set<std::string> keep = {current};
  const std::vector<std::string> good = GoodVersions(current);
  if (!good.empty()) keep.insert(good.front());
  // The one more: the most recently stored other version that is not bad; a version stored by a
  // build that kept no record counts as stored before every recorded one.
  std::vector<Entry> candidates = entries;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(dir_, ec)) {
    const std::string version = item.path().filename().string();
    if (item.is_directory(ec) && IsSafePathSegment(version) &&
        !fs::exists(item.path() / StoredModuleRecord::kFileName, ec)) {
      Entry unrecorded;
      unrecorded.version = version;
      candidates.push_back(std::move(unrecorded));
    }
  }
  SortNewestFirst(candidates, &Entry::stored);
  for (const Entry& entry : candidates) {
    if (keep.size() >= 3) break;
    if (entry.state != State::kBad) keep.insert(entry.version);
  }
  SortNewestFirst(entries, &Entry::serial);
  std::set<std::string> badRecords;
  for (const Entry& entry : entries) {
    if (entry.state == State::kBad && !keep.count(entry.version) && badRecords.size() < kMaxBadRecords) {
      badRecords.insert(entry.version);
    }
  }
  // Collected first: nothing is removed while a directory is being read.
  std::vector<fs::path> remove;
  for (const auto& item : fs::directory_iterator(dir_, ec)) {
    const std::string version = item.path().filename().string();
    if (!item.is_directory(ec) || keep.count(version)) continue;
    if (!badRecords.count(version)) {
      remove.push_back(item.path());
      continue;
    }
    // A bad version keeps only its record.
    for (const auto& file : fs::directory_iterator(item.path(), ec)) {
      if (file.path().filename() != StoredModuleRecord::kFileName) remove.push_back(file.path());
    }
  }
  for (const fs::path& path : remove) RemoveLogged(path);
}

}  // namespace hotshell
