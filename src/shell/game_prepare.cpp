#include "shell/game_prepare.h"

#include <exception>
#include <memory>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "build_config.h"
#include "shell/method_manager.h"
#include "logging/log_utils.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/client_version.h"
#include "shell/down_load_manager.h"
#include "shell/game_config.h"
#include "shell/native_interface.h"
#include "shell/single_manager.h"
#include "shell/update_module_verifier.h"
#include "shell/update_path_segment.h"
#include "util/file_utils.h"
#include "util/global.h"
#include "util/module_layout.h"
#include "util/path_utils.h"
#include "util/string_utils.h"
#include "util/tools.h"

namespace hotshell {
namespace {

constexpr int kTweenCapacity = 256;
constexpr std::string_view kSignatureSuffix = module_layout::kSignatureSuffix;
// The module's debug symbols beside it on the server (MethodManager::SymbolsPath when stored).
constexpr std::string_view kSymbolsSuffix = ".mdb";

// The "version" element of a version file, when the file has one.
std::optional<XmlElement> VersionElement(const std::optional<XmlElement>& root) {
  if (!root) return std::nullopt;
  return root->FirstChild("version");
}

std::string Text(const std::optional<std::string>& s) { return s.value_or(std::string()); }

}  // namespace

const char* GamePrepare::ToString(UpdateFaildType type) {
  switch (type) {
    case UpdateFaildType::url_error: return "url_error";
    case UpdateFaildType::versionfile_error: return "versionfile_error";
    case UpdateFaildType::methodfile_error: return "methodfile_error";
    case UpdateFaildType::exception_error: return "exception_error";
  }
  return "";
}

void GamePrepare::Awake() {
  engine::Tween::Init(kTweenCapacity);
  SingleManager::Singleton()->Init();
  if (auto* dispatcher = ClientMessageDisPatcher::Singleton()) {
    auto& listeners = dispatcher->ClientCallBackAction();
    listeners.clear();
    listener_ = dispatcher->AddListener([this](const std::string& param) { ClientCallBack(param); });
  }
  PathUtils::DirectoryCreate(PathUtils::TempPath(), true);
}

void GamePrepare::OnDestroy() {
  if (auto* dispatcher = ClientMessageDisPatcher::Singleton()) dispatcher->RemoveListener(listener_);
}

void GamePrepare::ClientCallBack(const std::string& param) {
  // Text that is no JSON fails this listener: the dispatcher logs it and the message goes no
  // further.
  nlohmann::json message;
  try {
    message = nlohmann::json::parse(param);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::invalid_argument(StringUtils::LinkText({"ClientCallBack Failed:", param, " ", e.what()}));
  }
  if (!message.is_object() || !message.contains("funName")) {
    LogUtils::Log("ClientCallBack Failed:" + param);
    return;
  }
  const auto& funName = message["funName"];
  if (!funName.is_string() || funName.get_ref<const std::string&>() != "ForceInit") return;
  if (mIsUpdateing) {
    LogUtils::LogError("ForceInit Error! Updateing!");
    return;
  }
  mIsUpdateing = true;
  source_ = UpdateOutcome::Source::kStored;
  fallbackReason_.clear();
  // The module name is the text of "methodName": a string as it is, a number or boolean in
  // its JSON form (5 gives "5"); null, an object or an array names no module.
  const auto name = message.find("methodName");
  const bool hasName = name != message.end() && (name->is_string() || name->is_number() || name->is_boolean());
  mStrMethodName = !hasName ? std::string() : name->is_string() ? name->get<std::string>() : name->dump();
  // Without a module name, or with one that is not a single path segment, nothing is read or
  // written: the update ends at once.
  if (!hasName || !IsSafePathSegment(mStrMethodName)) {
    OnUpdateFailed(UpdateFaildType::url_error, "");
    return;
  }
  try {
    PathUtils::DirectoryDelete(PathUtils::CombinePath({PathUtils::PersistentDataPath(), "HTTPCache"}), true);
    GameConfig* config = GameConfig::Singleton();
    config->methodName = mStrMethodName;
    config->Load(GameConfig::GameConfigFile());
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::url_error, "");
    return;
  }
  UpdateMethod();
}

std::string GamePrepare::LocalVersionFile() const {
  const std::string client = Text(ClientVersion::GetClientVersion());
  return PathUtils::CombinePath({PathUtils::ArchivePath(), module_layout::ArchiveVersionFile(client, mStrMethodName)});
}

std::string GamePrepare::LocalModuleFile(const std::string& version) const {
  const std::string client = Text(ClientVersion::GetClientVersion());
  return PathUtils::CombinePath({PathUtils::ArchivePath(), module_layout::ArchiveModuleFile(client, mStrMethodName, version)});
}

void GamePrepare::Download(const std::string& url, std::function<void(const std::string&, const Bytes&)> onComplete,
                           std::function<void(const std::string&)> onFailed, bool reportProgress) {
  // The downloader names its temporary file after the URL's last segment.
  if (!IsSafePathSegment(PathUtils::GetFileNameFormURL(url, true))) {
    throw std::invalid_argument("download URL does not end in a plain file name: " + url);
  }
  DownLoadManager::ProgressHandler progress;
  if (reportProgress && observer_) {
    UpdateObserver* observer = observer_;
    progress = [observer](int64_t downloaded, int64_t total) { observer->OnModuleProgress(downloaded, total); };
  }
  // The handlers run from later polls; a component destroyed meanwhile is not called back.
  std::weak_ptr<void> alive = alive_;
  DownLoadManager::Singleton()->HttpDownLoad(
      url,
      [alive, onComplete = std::move(onComplete)](const std::string& u, const Bytes& bytes) {
        if (alive.lock()) onComplete(u, bytes);
      },
      [alive, onFailed = std::move(onFailed)](const std::string& u) {
        if (alive.lock()) onFailed(u);
      },
      std::move(progress), "", false);
}

void GamePrepare::UpdateMethod() {
  try {
    baseUrl_ = NativeInterface::CallClientFunc("GetResourceUrl", mStrMethodName, std::vector<ClientFuncArg>{});
    if (baseUrl_.empty() || DownLoadManager::Singleton() == nullptr) {
      OnUpdateFailed(UpdateFaildType::url_error, "");
      return;
    }
    const auto client = ClientVersion::GetClientVersion();
    if (!client) throw std::runtime_error("no client version is configured for " + mStrMethodName);
    const std::string url = PathUtils::CombinePath(
        {baseUrl_, module_layout::ServerVersionFile(mStrMethodName, *client, Tools::GetPlatformDefines())});
    Download(
        url, [this](const std::string& u, const Bytes& bytes) { OnVersionFile(u, bytes); },
        [this](const std::string& u) { OnUpdateFailed(UpdateFaildType::versionfile_error, u); }, false);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::url_error, "");
  }
}

void GamePrepare::OnVersionFile(const std::string& url, const Bytes& versionBytes) {
  std::string server;
  std::optional<std::string> sha256;
  std::string moduleUrl;
  try {
    const auto root = FileUtils::ReadXMLFile(std::span<const std::uint8_t>(versionBytes));
    if (!root) {
      OnUpdateFailed(UpdateFaildType::url_error, "");
      return;
    }
    const auto version = VersionElement(root);
    // A version file without a "version" element names no module: treated like a failed
    // download of the version file.
    if (!version) {
      OnUpdateFailed(UpdateFaildType::versionfile_error, url);
      return;
    }
    server = Text(version->Attribute("methodVersion"));
    sha256 = version->Attribute("sha256");
    symbolsSha256_.reset();
    if (build::kDevelopmentBuild || Text(version->Attribute("symbolsInRelease")) == "true") {
      symbolsSha256_ = version->Attribute("symbolsSha256");
    }
    if (!NeedUpdate(server, sha256)) {
      OnUpdateSuccessed(server);
      return;
    }
    if (!IsSafePathSegment(server)) {
      LogUtils::LogError("version file names an unsafe module version: " + server);
      OnUpdateFailed(UpdateFaildType::versionfile_error, url);
      return;
    }
    moduleUrl = PathUtils::CombinePath(
        {baseUrl_, module_layout::ServerModuleFile(mStrMethodName, Text(ClientVersion::GetClientVersion()),
                                                   Tools::GetPlatformDefines(), server)});
    moduleUrl_ = moduleUrl;
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::versionfile_error, url);
    return;
  }
  try {
    Download(
        moduleUrl,
        [this, server, versionBytes, sha256](const std::string& u, const Bytes& module) {
          OnModule(u, server, versionBytes, sha256, module);
        },
        [this](const std::string& u) { OnUpdateFailed(UpdateFaildType::methodfile_error, u); }, true);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::methodfile_error, moduleUrl);
  }
}

void GamePrepare::OnModule(const std::string& url, const std::string& server, const Bytes& versionBytes,
                           const std::optional<std::string>& sha256, const Bytes& module) {
  // The digest is checked before anything else is fetched or stored.
  if (auto why = UpdateModuleVerifier::CheckDigest(module, sha256)) {
    LogUtils::LogError("module rejected: " + *why + " (" + url + ")");
    OnUpdateFailed(UpdateFaildType::methodfile_error, url);
    return;
  }
  if (!verifier_.RequiresSignature()) {
    StoreModule(server, versionBytes, module, nullptr);
    return;
  }
  try {
    Download(
      url + std::string(kSignatureSuffix),
      [this, url, server, versionBytes, module](const std::string&, const Bytes& signature) {
        const auto why = verifier_.CheckSignature(module, std::span<const std::uint8_t>(signature));
        if (why) {
          LogUtils::LogError("module rejected: " + *why + " (" + url + ")");
          OnUpdateFailed(UpdateFaildType::methodfile_error, url);
          return;
        }
        StoreModule(server, versionBytes, module, &signature);
      },
      [this, url](const std::string&) { OnUpdateFailed(UpdateFaildType::methodfile_error, url); }, false);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::methodfile_error, url);
  }
}

void GamePrepare::StoreModule(const std::string& server, const Bytes& versionBytes, const Bytes& module,
                              const Bytes* signature) {
  const std::string moduleFile = LocalModuleFile(server);
  try {
    FileUtils::WriteAllBytes(moduleFile, std::span<const std::uint8_t>(module));
    if (signature) {
      FileUtils::WriteAllBytes(moduleFile + std::string(kSignatureSuffix), std::span<const std::uint8_t>(*signature));
    }
    FileUtils::WriteAllBytes(LocalVersionFile(), std::span<const std::uint8_t>(versionBytes));
  } catch (const std::exception& e) {
    // A module that cannot be stored counts as a failed module download: the stored one, if
    // complete, starts instead.
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::methodfile_error, moduleFile);
    return;
  }
  source_ = UpdateOutcome::Source::kDownloaded;
  FetchSymbolsThenStart(server);
}

void GamePrepare::FetchSymbolsThenStart(const std::string& server) {
  const std::string target = MethodManager::SymbolsPath(LocalModuleFile(server));
  // Symbols of an earlier store of this version never pair with the module stored now.
  if (FileUtils::ReadFileByBytesFromLocal(target)) FileUtils::FileDelete(target);
  if (!symbolsSha256_) {
    OnUpdateSuccessed(server);
    return;
  }
  try {
    Download(
        moduleUrl_ + std::string(kSymbolsSuffix),
        [this, server, target, sha256 = *symbolsSha256_](const std::string& u, const Bytes& symbols) {
          if (auto why = UpdateModuleVerifier::CheckDigest(std::span<const std::uint8_t>(symbols), sha256)) {
            LogUtils::LogError("module symbols rejected: " + *why + " (" + u + ")");
          } else {
            try {
              FileUtils::WriteAllBytes(target, std::span<const std::uint8_t>(symbols));
            } catch (const std::exception& e) {
              LogUtils::LogException(e);
            }
          }
          OnUpdateSuccessed(server);
        },
        [this, server](const std::string& u) {
          LogUtils::LogError("module symbols not fetched: " + u);
          OnUpdateSuccessed(server);
        },
        false);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateSuccessed(server);
  }
}

bool GamePrepare::NeedUpdate(const std::string& strServerVersion, const std::optional<std::string>& serverSha256) {
  if (strServerVersion.empty()) return false;
  const auto version = VersionElement(FileUtils::ReadXMLFile(LocalVersionFile()));
  // A stored file without a "version" element counts as no stored file.
  if (!version) return true;
  if (Text(version->Attribute("methodVersion")) != strServerVersion) return true;
  const std::optional<std::string> storedSha256 = version->Attribute("sha256");
  if (serverSha256 && !serverSha256->empty() && storedSha256 != serverSha256) {
    LogUtils::LogWarning("module " + mStrMethodName + " version " + strServerVersion +
                         " was published again with sha256 " + *serverSha256 + " (stored: " +
                         storedSha256.value_or("none") + "); downloading it again");
    return true;
  }
  return false;
}

bool GamePrepare::localHasFile(int type, std::string& version) {
  version.clear();
  const auto element = VersionElement(FileUtils::ReadXMLFile(LocalVersionFile()));
  if (!element) return false;
  version = Text(element->Attribute("methodVersion"));
  if (type == 0) return true;
  // A stored version that is not one path segment names no module file of ours.
  return IsSafePathSegment(version) && FileUtils::ReadFileByBytes(LocalModuleFile(version)) != nullptr;
}

std::unique_ptr<MemoryStream> GamePrepare::ReadVerifiedModule(const std::string& version) {
  if (!IsSafePathSegment(version)) throw std::runtime_error("module version \"" + version + "\" is not a path segment");
  const std::string moduleFile = LocalModuleFile(version);
  std::unique_ptr<MemoryStream> module = FileUtils::ReadFileByBytesFromLocal(moduleFile);
  if (!module) throw std::runtime_error("module file missing: " + moduleFile);
  // The stored version file describes the module stored last; its digest applies when it names
  // this version.
  std::optional<std::string> sha256;
  if (const auto element = VersionElement(FileUtils::ReadXMLFile(LocalVersionFile()));
      element && Text(element->Attribute("methodVersion")) == version) {
    sha256 = element->Attribute("sha256");
  }
  const UpdateModuleVerifier& verifier = verifier_;
  std::optional<std::span<const std::uint8_t>> signature;
  std::unique_ptr<MemoryStream> sigFile;
  if (verifier.RequiresSignature()) {
    sigFile = FileUtils::ReadFileByBytesFromLocal(moduleFile + std::string(kSignatureSuffix));
    if (sigFile) signature = std::span<const std::uint8_t>(sigFile->bytes());
  }
  if (auto why = verifier.Check(module->bytes(), sha256, signature)) {
    throw std::runtime_error("stored module rejected: " + *why + " (" + moduleFile + ")");
  }
  return module;
}

void GamePrepare::OnUpdateSuccessed(const std::string& serverVersion) {
  mIsUpdateing = false;
  try {
    MethodManager* methods = MethodManager::Singleton();
    if (methods->IsLoaded(mStrMethodName, serverVersion)) {
      // Loaded already, from bytes checked at that load: nothing is read again (Init returns).
      methods->Init(mStrMethodName, serverVersion);
    } else {
      // The bytes that were checked are the bytes that are loaded: the file is read once.
      const std::unique_ptr<MemoryStream> module = ReadVerifiedModule(serverVersion);
      methods->Init(mStrMethodName, serverVersion, module->bytes());
    }
    engine().scenes().LoadScene(std::string(Global::strStartSceneName));
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::exception_error, "");
    return;
  }
  if (observer_) {
    observer_->OnUpdateFinished({true, mStrMethodName, serverVersion, source_, fallbackReason_});
  }
}

void GamePrepare::ReportFailure(const std::string& reason, bool logLine) {
  mIsUpdateing = false;
  NativeInterface::CallClientFunc("OnUnityInitFailed", mStrMethodName,
                                  std::vector<ClientFuncArg>{std::string("reason"), reason});
  if (logLine) LogUtils::LogError(StringUtils::LinkText({"OnUnityInitFailed", mStrMethodName, "reason ", reason}));
  if (observer_) observer_->OnUpdateFinished({false, mStrMethodName, "", UpdateOutcome::Source::kNone, reason});
}

void GamePrepare::OnUpdateFailed(UpdateFaildType type, const std::string& param) {
  const std::string reason = StringUtils::LinkText({ToString(type), " ", param});
  std::string version;
  switch (type) {
    case UpdateFaildType::url_error:
      ReportFailure(reason, true);
      break;
    case UpdateFaildType::versionfile_error:
    case UpdateFaildType::methodfile_error:
      if (localHasFile(type == UpdateFaildType::versionfile_error ? 0 : 1, version)) {
        LogUtils::LogWarning(reason);
        source_ = UpdateOutcome::Source::kStored;
        fallbackReason_ = reason;
        OnUpdateSuccessed(version);
      } else {
        ReportFailure(reason, true);
      }
      break;
    case UpdateFaildType::exception_error:
      ReportFailure(reason, false);
      break;
  }
}

}  // namespace hotshell
