// StoredVersions: the trial state of one module's stored versions, and what is kept of them.
//
// Each stored version's record (stored.json, StoredModuleRecord) carries its state among the
// members that older builds keep without reading them:
//   "state":    "untried" (stored, its trial not begun or ended without a verdict: a clean end of
//               the run), "trial" (a run of it is under way: found at a start, that run ended the
//               process), "good" (it ran Start and then the settle time without a reported
//               failure), "bad" (it failed on trial while a good version was stored);
//   "serial":   orders the good and bad marks (the higher, the more recent);
//   "stored":   orders the stores (the higher, the more recently stored);
//   "reason":   why a bad version is bad;
//   "hostTold": the host has been told of the rollback away from this bad version.
// A record without "state" (stored by an older build) counts as untried: its next run is a trial.
// A version without a record has no state: it is never on trial, never a rollback target.
//
// Keeping (Prune): the current version (the one the stored version file names), the last good
// version and at most one more (the most recently stored other version that is not bad) keep
// their directories. A bad version that is not
// current keeps only its record (so it is not installed again while the server publishes it),
// at most kMaxBadRecords of them, the newest first; every other version directory is removed.
//
// Thread: main thread (the update flow). Not thread-safe. Failures: Mark passes the record's file
// error on (an atomic replace: the old or the new record); Prune logs what it cannot remove.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hotshell {

struct StoredModuleRecord;

class StoredVersions {
 public:
  enum class State { kUntried, kTrial, kGood, kBad };
  static const char* ToString(State state);
  static constexpr size_t kMaxBadRecords = 8;

  struct Entry {
    std::string version;
    State state = State::kUntried;
    int64_t serial = 0;
    int64_t stored = 0;
    std::string sha256;
    std::string reason;
    bool hostTold = false;
  };

  // `methodDir`: archive/<client>/<module>/method.
  explicit StoredVersions(std::string methodDir);

  // Every version directory (a plain path segment) with a readable record; in no given order.
  std::vector<Entry> Entries() const;
  std::optional<Entry> Find(const std::string& version) const;
  // The good versions other than `except`, the most recently marked first.
  std::vector<std::string> GoodVersions(const std::string& except = "") const;
  // True when `version` is marked bad for exactly this module digest.
  bool IsBad(const std::string& version, const std::string& sha256) const;

  // Fills the state members of the record of a version being stored now: untried, stored last.
  void StampNewRecord(StoredModuleRecord& record) const;
  // Writes `state` (and for kBad the reason) into the version's record; false when the version
  // has no record. Good and bad marks take the next serial.
  bool Mark(const std::string& version, State state, const std::string& reason = "") const;
  // The host has been told of the rollback away from bad `version`.
  void MarkHostTold(const std::string& version) const;

  // Removes what is not kept (see above); `current` is the version the stored version file names.
  void Prune(const std::string& current) const;

 private:
  std::string RecordPath(const std::string& version) const;

  std::string dir_;
};

}  // namespace hotshell
