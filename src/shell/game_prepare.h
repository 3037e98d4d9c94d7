// GamePrepare: the first scene's component that brings a script module to life.
//
// On the host's {"funName":"ForceInit","methodName":...} it reloads the configuration, asks the
// host for the content server ("GetResourceUrl"), downloads "methodversion.xml", downloads the
// module when the server's version differs from the stored one (or nothing is stored), checks
// and stores it under archive/<client>/<module>/method/<version>/, hands it to MethodManager and
// loads the scene "Start". A failed download falls back to the stored module; otherwise the host
// gets "OnUnityInitFailed" with the reason (UpdateFaildType value name, " ", detail).
//
// Safety: the module name from the host, the version from the downloaded file and the file
// names taken from the URLs must each be one safe path segment (IsSafePathSegment), or the
// update fails with the matching reason before anything is written. A downloaded module is
// checked before it is stored, and the stored module again before it is loaded: the stored file
// is read once, checked, and those same bytes are loaded (UpdateModuleVerifier: sha256 attribute of the "version" element, and a detached Ed25519
// signature "<module>.bytes.sig" when the build carries a signing key).
// Debug symbols: when the version element names them (symbolsSha256="<hex>") and the build wants
// them (development builds always; release builds when the element says symbolsInRelease=
// "true"), "<module>.bytes.mdb" is fetched from beside the module after it was stored, checked
// against that digest and stored beside it, so the module loads with file:line in its stacks.
// Symbols that cannot be fetched or do not match are logged and left out; the module starts
// without them.
//
// Owner: the engine (a component of the "_Prepare" scene). Thread: main thread; download
// handlers run from the HTTP client's poll. mIsUpdateing guards against overlapping requests
// and is cleared at every end of the flow. Failures never throw out of its callbacks, with one
// exception: ClientCallBack throws std::invalid_argument for text that is no JSON, so that the
// dispatcher logs it and hands that message to no later listener. A "ForceInit" for the module
// version that MethodManager has loaded already reads no file: the start scene loads again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "shell/client_message_dis_patcher.h"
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

  bool IsUpdateing() const { return mIsUpdateing; }
  const std::string& MethodName() const { return mStrMethodName; }
  // Not owned; may be null. Must outlive the update it watches.
  void SetObserver(UpdateObserver* observer) { observer_ = observer; }
  // The checks applied to downloaded and stored modules; UpdateModuleVerifier::ForBuild() unless
  // set (a host or test that ships its own signing key).
  void SetModuleVerifier(UpdateModuleVerifier verifier) { verifier_ = std::move(verifier); }

 private:
  using Bytes = std::vector<std::uint8_t>;

  void UpdateMethod();
  void OnVersionFile(const std::string& url, const Bytes& versionBytes);
  void OnModule(const std::string& url, const std::string& server, const Bytes& versionBytes,
                const std::optional<std::string>& sha256, const Bytes& module);
  void StoreModule(const std::string& server, const Bytes& versionBytes, const Bytes& module, const Bytes* signature);
  void FetchSymbolsThenStart(const std::string& server);
  // True when the server's version differs from the stored one, or names the stored version with
  // another SHA-256 than the stored version file (the module was published again under that
  // version: the stored one is not what the server serves).
  bool NeedUpdate(const std::string& strServerVersion, const std::optional<std::string>& serverSha256 = std::nullopt);
  bool localHasFile(int type, std::string& version);
  void OnUpdateSuccessed(const std::string& serverVersion);
  void OnUpdateFailed(UpdateFaildType type, const std::string& param);
  void ReportFailure(const std::string& reason, bool logLine);
  // Reads the stored module of `version` once and checks it; throws when it must not be loaded.
  std::unique_ptr<MemoryStream> ReadVerifiedModule(const std::string& version);
  void Download(const std::string& url, std::function<void(const std::string&, const Bytes&)> onComplete,
                std::function<void(const std::string&)> onFailed, bool reportProgress);

  std::string LocalVersionFile() const;
  std::string LocalModuleFile(const std::string& version) const;

  std::string mStrMethodName;
  bool mIsUpdateing = false;
  std::string baseUrl_;
  ClientMessageDisPatcher::Listener listener_;
  // Expires with the component; download handlers hold it weakly.
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
  UpdateOutcome::Source source_ = UpdateOutcome::Source::kStored;
  std::string fallbackReason_;
  // From the version file being applied: the module's URL and its symbols' digest, if any.
  std::string moduleUrl_;
  std::optional<std::string> symbolsSha256_;
  UpdateObserver* observer_ = nullptr;
  UpdateModuleVerifier verifier_ = UpdateModuleVerifier::ForBuild();
};

}  // namespace hotshell
