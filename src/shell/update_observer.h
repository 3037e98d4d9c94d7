// UpdateObserver: lets the program that runs the shell watch the module update (the player's
// progress display and exit summary). Optional; GamePrepare works the same without one.
//
// Called on the main thread from GamePrepare. Implementations must not throw.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace hotshell {

// How an update ended.
struct UpdateOutcome {
  enum class Source { kNone, kDownloaded, kStored };
  bool succeeded = false;  // MethodManager loaded the module and the start scene was requested
  std::string module;
  std::string version;
  // kDownloaded: this run stored a new module; kStored: the module was already on local storage
  // (up to date, or a fallback after a failed download).
  Source source = Source::kNone;
  // The reason text sent to the host, or the warning of a fallback; "" otherwise.
  std::string reason;
  // kDownloaded: the form that was downloaded ("patch from <version>", "compressed", "full")
  // and its size in bytes; "" and 0 otherwise.
  std::string form;
  int64_t downloadedBytes = 0;
  // A rollback: the bad version that was to start, and why it is bad; "" otherwise.
  std::string rolledBackFrom;
  std::string rollbackReason;
  // The host was told of it now (false: the bad version was known from an earlier rollback).
  bool rollbackTold = false;
  // A rollback in the same run: when the failing version's trial saw the failure.
  std::optional<std::chrono::steady_clock::time_point> failedAt;
};

class UpdateObserver {
 public:
  virtual ~UpdateObserver() = default;
  // Module download progress: bytes received so far and the expected total (0 when unknown).
  virtual void OnModuleProgress(int64_t downloaded, int64_t total) {}
  virtual void OnUpdateFinished(const UpdateOutcome& outcome) {}
};

}  // namespace hotshell
