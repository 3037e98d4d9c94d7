// GamePrepare: the first scene's component that brings a script module to life.
//
// On the host's {"funName":"ForceInit","methodName":...} it reloads the configuration, asks the
// host for the content server ("GetResourceUrl"), downloads "methodversion.xml", downloads the
// module when the server's version differs from the stored one (or nothing is stored), checks
// and stores it under archive/<client>/<module>/method/<version>/, hands it to MethodManager and
// loads the scene "Start". A failed download falls back to the stored module; otherwise the host
// gets "OnUnityInitFailed" with the reason (UpdateFaildType value name, " ", detail).
//
// Safety: the module name from the host, the client version from the configuration, the version
// from the downloaded file and the file names taken from the URLs must each be one safe segment
// (IsSafeUrlSegment / IsSafePathSegment), or the update fails with the matching reason before
// anything is written. The version file is bounded (kMaxVersionFileBytes, a deadline), the module
// too (SetDownloadLimits; the size the version file names), and both downloads end when the
// server trickles (a low-speed limit).
// Trust: the version file's claim (UpdateModuleVerifier::ReadClaim: its sha256, and in a signing
// build the signed metadata, unexpired and not older than what is stored) must hold, else the
// version file counts as failed (versionfile_error, falling back to the stored module). A
// downloaded module must match the claim before anything is stored. Before a module is loaded it
// must match the record written when it was stored (StoredModuleRecord; for a module stored by an
// older build, the stored version file's sha256). An up-to-date module that is gone or no longer
// matches is fetched again. The stored file is read once, checked, and those same bytes are
// loaded.
// Forms: the version element may list a compressed module and patches from earlier versions
// (hotshell-pack, util/module_codec.h). The module is fetched as the first patch whose earlier
// version is stored and passes CheckStoredModule, else as the compressed module, else plain.
// Each form's file must match its listed SHA-256 and size, and what it decodes to must match the
// module's claim; any failure at any step (download, digest, decoding, claim) moves on to the
// next form, and only the plain module's failure is a methodfile_error. Patch and compressed
// downloads are resumable (their SHA-256 is the digest text of the stored part); what a form cut
// off midway left is deleted once another form has brought a module that matches the claim.
// Storing: module file, then its record, then the version file, each replaced atomically
// (FileUtils::ReplaceFile); a crash at any point leaves the last version that started startable.
// Then the stored versions are pruned (StoredVersions::Prune: the current, the last good and one
// more stay).
// Trial and rollback (StoredVersions, ModuleTrial): a stored version starts "untried"; the start
// that loads it marks it "trial" first and leaves a ModuleTrial watching it, which marks it good
// once it has run Start and the settle time without a failure. A version on trial that fails to
// load (MethodManager::Init or the scene), reports "OnUnityError" during its trial, or whose
// "trial" mark a later start finds (the process ended during the trial), is marked bad when a
// good version is stored and passes CheckStoredModule. Whenever the flow would start a bad
// version, it starts the last good one instead, and the first time for that bad version it tells
// the host: "OnModuleRolledBack" with ["from", bad, "to", good, "reason", why]. A server that
// still publishes the bad version with the same SHA-256 gets no download; another version or
// another SHA-256 is installed as usual. With no good version stored, a failing version starts as
// before and the failure reports stand (it is left untried).
// Debug symbols: when the version element names them (symbolsSha256="<hex>", part of the claim and
// so of its signature in a signing build) and the build wants them (development builds always;
// release builds when the element says symbolsInRelease="true"), "<module>.bytes.mdb" is fetched
// from beside the module after it was stored, checked against that digest and stored beside it,
// so the module loads with file:line in its stacks. Before each load the stored symbols are
// checked again against the stored claim. Symbols that cannot be fetched or do not match are
// logged and left out; the module starts without them.
//
// Owner: the engine (a component of the "_Prepare" scene). Thread: main thread; download
// handlers run from the HTTP client's poll. mIsUpdateing guards against overlapping requests
// and is cleared at every end of the flow. Failures never throw out of its callbacks, with one
// exception: ClientCallBack throws std::invalid_argument for text that is no JSON, so that the
// dispatcher logs it and hands that message to no later listener. A "ForceInit" for the module
// version that MethodManager has loaded already reads no file: the start scene loads again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/down_load_manager.h"
#include "shell/update_module_verifier.h"
#include "util/memory_stream.h"
#include "shell/update_observer.h"

namespace hotshell {

class GamePrepare : public engine::Component {
 public:
  enum class UpdateFaildType : std::int32_t {
    url_error = 0,
    versionfile_error = 1,
    methodfile_error = 2,
    exception_error = 3,
  };
  static const char* ToString(UpdateFaildType type);

  std::string TypeName() const override { return "GamePrepare"; }
  void Awake() override;
  void OnDestroy() override;

  // The listener registered with ClientMessageDisPatcher.
  void ClientCallBack(const std::string& param);
  // Starts module `methodName` as the flow would start its stored `badVersion` (marked bad by
  // its trial, which saw the failure at `failedAt`): the last good version starts instead and the
  // host is told. The configuration of the module must be loaded (an earlier ForceInit).
  void StartInsteadOf(const std::string& methodName, const std::string& badVersion,
                      std::chrono::steady_clock::time_point failedAt);

  bool IsUpdateing() const { return mIsUpdateing; }
  const std::string& MethodName() const { return mStrMethodName; }
  // Not owned; may be null. Must outlive the update it watches.
  void SetObserver(UpdateObserver* observer) { observer_ = observer; }
  // The checks applied to downloaded and stored modules; UpdateModuleVerifier::ForBuild() unless
  // set (a host or test that ships its own signing key).
  void SetModuleVerifier(UpdateModuleVerifier verifier) { verifier_ = std::move(verifier); }
  // Bounds of the two downloads. The version file's byte bound never exceeds
  // kMaxVersionFileBytes; the module's is lowered further to the size its version file names.
  void SetDownloadLimits(const DownLoadManager::Limits& versionFile, const DownLoadManager::Limits& module);

  static constexpr int64_t kMaxVersionFileBytes = 1 << 20;
  static constexpr int64_t kDefaultMaxModuleBytes = 64 << 20;

 private:
  using Bytes = std::vector<std::uint8_t>;

  void UpdateMethod();
  void OnVersionFile(const std::string& url, const Bytes& versionBytes);
  enum class StoredState { kGood, kMissing, kBad };
  struct StoredCheck {
    StoredState state;
    std::string why;
    std::unique_ptr<MemoryStream> module;  // kGood: the bytes that were checked
  };

  // One way to fetch the module: a patch, the compressed module, or the plain module (last).
  struct Form {
    enum class Kind { kPatch, kCompressed, kPlain } kind;
    std::string url;
    std::string from;    // kPatch: the earlier version
    std::string sha256;  // kPatch, kCompressed: of the file as served
    int64_t size = 0;    // kPatch, kCompressed: of the file as served
    std::string Describe() const;
  };
  struct ModuleFetch {
    ModuleClaim claim;
    Bytes versionBytes;
    std::vector<Form> forms;
    std::unique_ptr<MemoryStream> reference;  // the stored module a patch applies to
  };
  // The forms the version element lists that this shell can use, then the plain module.
  std::vector<Form> ModuleForms(const XmlElement& version, const std::string& moduleUrl, const std::string& client,
                                std::unique_ptr<MemoryStream>& reference) const;
  void FetchForm(std::shared_ptr<ModuleFetch> fetch, size_t index);
  void OnFormBytes(const std::shared_ptr<ModuleFetch>& fetch, size_t index, const std::string& url, const Bytes& bytes);
  // Deletes what the forms before `index` left for resuming: the module came as form `index`.
  void DiscardPartsOfFailedForms(const ModuleFetch& fetch, size_t index);
  // Stores a checked module and starts it.
  void StoreAndStart(const ModuleClaim& claim, const Bytes& versionBytes, const Bytes& module);
  // Throws the file error of the step that failed.
  void StoreModule(const ModuleClaim& claim, const Bytes& versionBytes, const Bytes& module);
  void FetchSymbolsThenStart(const std::string& server);
  // True when the server's version differs from the stored one, or names the stored version with
  // another SHA-256 than the stored version file (the module was published again under that
  // version: the stored one is not what the server serves).
  bool NeedUpdate(const std::string& strServerVersion, const std::optional<std::string>& serverSha256 = std::nullopt);
  bool localHasFile(int type, std::string& version);
  // `verified`: the stored module's bytes when the caller has just checked them.
  void OnUpdateSuccessed(const std::string& serverVersion, std::unique_ptr<MemoryStream> verified = nullptr);
  void OnUpdateFailed(UpdateFaildType type, const std::string& param);
  void ReportFailure(const std::string& reason, bool logLine);
  // archive/<client>/<module>/method
  std::string MethodDir() const;
  // The good versions other than `except`, newest first, the first whose stored module passes
  // CheckStoredModule; its checked bytes in `checked` when given.
  std::optional<std::string> StartableGood(const std::string& except, StoredCheck* checked = nullptr) const;
  // A version on trial failed: marked bad when a good version can start instead (true), else
  // left untried (false). Write failures are logged and count as false.
  bool FailTrial(const std::string& version, const std::string& reason);
  // At ForceInit: a version still marked "trial" (and not on trial in this process) ended the
  // process during its trial.
  void FindEndedTrials();
  // Whether the stored module of `version` may be loaded.
  StoredCheck CheckStoredModule(const std::string& version) const;
  // What the shell trusts about the stored module of `version`; nothing (and `why`) otherwise.
  std::optional<ModuleClaim> StoredClaim(const std::string& version, std::string& why) const;
  // The symbols stored beside that version's module when they match the symbolsSha256 of its
  // trusted claim; null when there are none, and when they do not match or the claim names none
  // (logged).
  std::unique_ptr<MemoryStream> StoredSymbols(const std::string& version) const;
  // The stored version file's "version" element; nothing when missing, oversized or malformed.
  std::optional<XmlElement> StoredVersionElement() const;
  // Signing builds: the issue time of the newest verified stored record of this module.
  std::optional<int64_t> IssuedFloor() const;
  void Download(const std::string& url, std::function<void(const std::string&, const Bytes&)> onComplete,
                std::function<void(const std::string&)> onFailed, bool reportProgress,
                const DownLoadManager::Limits& limits, const std::string& resumeDigest = "");

  std::string LocalVersionFile() const;
  std::string LocalModuleFile(const std::string& version) const;
  std::string LocalRecordFile(const std::string& version) const;

  std::string mStrMethodName;
  bool mIsUpdateing = false;
  std::string baseUrl_;
  ClientMessageDisPatcher::Listener listener_;
  // Expires with the component; download handlers hold it weakly.
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
  UpdateOutcome::Source source_ = UpdateOutcome::Source::kStored;
  std::string fallbackReason_;
  std::string form_;
  int64_t downloadedBytes_ = 0;
  // The version that OnUpdateSuccessed marked "trial" and is loading; "" otherwise.
  std::string trialVersion_;
  // StartInsteadOf: when the trial saw the failure.
  std::optional<std::chrono::steady_clock::time_point> failedAt_;
  // From the version file being applied: the module's URL and its symbols' digest, if any.
  std::string moduleUrl_;
  std::optional<std::string> symbolsSha256_;
  UpdateObserver* observer_ = nullptr;
  UpdateModuleVerifier verifier_ = UpdateModuleVerifier::ForBuild();
  DownLoadManager::Limits versionLimits_{kMaxVersionFileBytes, std::chrono::seconds(30), 0, std::chrono::seconds(0)};
  DownLoadManager::Limits moduleLimits_{kDefaultMaxModuleBytes, std::chrono::milliseconds(0), 1024,
                                        std::chrono::seconds(30)};
};

}  // namespace hotshell
