#include "shell/game_prepare.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "build_config.h"
#include "hotfix/module_api_check.h"
#include "shell/method_manager.h"
#include "logging/log_utils.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/client_version.h"
#include "shell/down_load_manager.h"
#include "shell/game_config.h"
#include "shell/module_trial.h"
#include "shell/native_interface.h"
#include "shell/single_manager.h"
#include "shell/stored_module_record.h"
#include "shell/stored_versions.h"
#include "shell/update_module_verifier.h"
#include "shell/update_path_segment.h"
#include "util/file_utils.h"
#include "util/global.h"
#include "util/module_codec.h"
#include "util/module_layout.h"
#include "util/path_utils.h"
#include "util/string_utils.h"
#include "util/tools.h"

namespace hotshell {
namespace {

constexpr int kTweenCapacity = 256;
// The module's debug symbols beside it on the server (MethodManager::SymbolsPath when stored).
constexpr std::string_view kSymbolsSuffix = ".mdb";
// The reason a version is bad when the process ended during its trial.
constexpr char kEndedDuringTrial[] = "the process ended during its trial";

// The "version" element of a version file, when the file has one.
std::optional<XmlElement> VersionElement(const std::optional<XmlElement>& root) {
  if (!root) return std::nullopt;
  return root->FirstChild("version");
}

std::span<const std::uint8_t> AsBytes(const std::vector<std::uint8_t>& bytes) { return std::span(bytes); }

std::string Text(const std::optional<std::string>& s) { return s.value_or(std::string()); }

bool IsSha256Hex(const std::string& s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A positive decimal size attribute; nothing otherwise.
std::optional<int64_t> SizeAttribute(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 18 ||
      !std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  const int64_t size = std::stoll(*text);
  if (size <= 0) return std::nullopt;
  return size;
}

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

void GamePrepare::SetDownloadLimits(const DownLoadManager::Limits& versionFile, const DownLoadManager::Limits& module) {
  versionLimits_ = versionFile;
  if (versionLimits_.maxBytes <= 0 || versionLimits_.maxBytes > kMaxVersionFileBytes) {
    versionLimits_.maxBytes = kMaxVersionFileBytes;
  }
  moduleLimits_ = module;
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
  form_.clear();
  downloadedBytes_ = 0;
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
    if (const auto client = ClientVersion::GetClientVersion(); client && IsSafePathSegment(*client)) FindEndedTrials();
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::url_error, "");
    return;
  }
  UpdateMethod();
}

void GamePrepare::StartInsteadOf(const std::string& methodName, const std::string& badVersion,
                                 std::chrono::steady_clock::time_point failedAt) {
  mIsUpdateing = true;
  mStrMethodName = methodName;
  source_ = UpdateOutcome::Source::kStored;
  fallbackReason_.clear();
  form_.clear();
  downloadedBytes_ = 0;
  failedAt_ = failedAt;
  OnUpdateSuccessed(badVersion);
}

std::string GamePrepare::MethodDir() const {
  const std::string client = Text(ClientVersion::GetClientVersion());
  return PathUtils::CombinePath({PathUtils::ArchivePath(), module_layout::ArchiveDir(client, mStrMethodName)});
}

std::optional<std::string> GamePrepare::StartableGood(const std::string& except, StoredCheck* checked) const {
  for (const std::string& version : StoredVersions(MethodDir()).GoodVersions(except)) {
    StoredCheck stored = CheckStoredModule(version);
    if (stored.state == StoredState::kGood) {
      if (checked) *checked = std::move(stored);
      return version;
    }
    LogUtils::LogError("good module version " + version + " cannot start: " + stored.why);
  }
  return std::nullopt;
}

bool GamePrepare::FailTrial(const std::string& version, const std::string& reason) {
  const StoredVersions versions(MethodDir());
  try {
    if (StartableGood(version) && versions.Mark(version, StoredVersions::State::kBad, reason)) {
      LogUtils::LogError("module " + mStrMethodName + " version " + version + " is bad: " + reason);
      return true;
    }
    versions.Mark(version, StoredVersions::State::kUntried);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  return false;
}

void GamePrepare::FindEndedTrials() {
  const ModuleTrial* running = ModuleTrial::Current();
  for (const StoredVersions::Entry& entry : StoredVersions(MethodDir()).Entries()) {
    if (entry.state != StoredVersions::State::kTrial) continue;
    if (running && running->version() == entry.version && MethodManager::Singleton()->IsLoaded(mStrMethodName, entry.version)) {
      continue;
    }
    FailTrial(entry.version, kEndedDuringTrial);
  }
}

std::string GamePrepare::LocalVersionFile() const {
  const std::string client = Text(ClientVersion::GetClientVersion());
  return PathUtils::CombinePath({PathUtils::ArchivePath(), module_layout::ArchiveVersionFile(client, mStrMethodName)});
}

std::string GamePrepare::LocalRecordFile(const std::string& version) const {
  const std::string client = Text(ClientVersion::GetClientVersion());
  return PathUtils::CombinePath({PathUtils::ArchivePath(), module_layout::ArchiveDir(client, mStrMethodName), version,
                                 StoredModuleRecord::kFileName});
}

std::string GamePrepare::LocalModuleFile(const std::string& version) const {
  const std::string client = Text(ClientVersion::GetClientVersion());
  return PathUtils::CombinePath({PathUtils::ArchivePath(), module_layout::ArchiveModuleFile(client, mStrMethodName, version)});
}

void GamePrepare::Download(const std::string& url, std::function<void(const std::string&, const Bytes&)> onComplete,
                           std::function<void(const std::string&)> onFailed, bool reportProgress,
                           const DownLoadManager::Limits& limits, const std::string& resumeDigest) {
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
      std::move(progress), resumeDigest, !resumeDigest.empty(), limits);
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
    // The client version names a directory of local storage and a level of the URLs.
    if (!IsSafeUrlSegment(*client)) {
      throw std::runtime_error("the client version of " + mStrMethodName + " is not one plain segment: " + *client);
    }
    const std::string url = PathUtils::CombinePath(
        {baseUrl_, module_layout::ServerVersionFile(mStrMethodName, *client, Tools::GetPlatformDefines())});
    Download(
        url, [this](const std::string& u, const Bytes& bytes) { OnVersionFile(u, bytes); },
        [this](const std::string& u) { OnUpdateFailed(UpdateFaildType::versionfile_error, u); }, false,
        versionLimits_);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::url_error, "");
  }
}

void GamePrepare::OnVersionFile(const std::string& url, const Bytes& versionBytes) {
  std::string server;
  ModuleClaim claim;
  std::string moduleUrl;
  std::shared_ptr<ModuleFetch> fetch;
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
    if (server.empty()) {
      // No version: nothing to fetch; the flow goes on with the empty version and ends in
      // exception_error unless a module lies in an empty-named version directory.
      OnUpdateSuccessed(server);
      return;
    }
    if (!IsSafeUrlSegment(server)) {
      LogUtils::LogError("version file names an unsafe module version: " + server);
      OnUpdateFailed(UpdateFaildType::versionfile_error, url);
      return;
    }
    const std::string client = Text(ClientVersion::GetClientVersion());
    const auto read = verifier_.ReadClaim(*version, mStrMethodName, client, IssuedFloor());
    if (!read.claim) {
      LogUtils::LogError("version file rejected: " + read.error + " (" + url + ")");
      OnUpdateFailed(UpdateFaildType::versionfile_error, url);
      return;
    }
    claim = *read.claim;
    symbolsSha256_.reset();
    if (build::kDevelopmentBuild || Text(version->Attribute("symbolsInRelease")) == "true") {
      symbolsSha256_ = claim.symbolsSha256;
    }
    if (StoredVersions(MethodDir()).IsBad(server, claim.sha256) && StartableGood(server)) {
      // Published again as it was when it failed: not installed again; the last good one starts.
      LogUtils::LogWarning("module " + mStrMethodName + " version " + server +
                           " is marked bad and not installed again until the server publishes another one");
      OnUpdateSuccessed(server);
      return;
    }
    if (!NeedUpdate(server, claim.sha256)) {
      // Up to date: the stored module starts if it is still what was stored; one that is gone
      // or no longer matches its record is fetched again.
      if (MethodManager::Singleton()->IsLoaded(mStrMethodName, server)) {
        OnUpdateSuccessed(server);
        return;
      }
      StoredCheck stored = CheckStoredModule(server);
      if (stored.state == StoredState::kGood) {
        OnUpdateSuccessed(server, std::move(stored.module));
        return;
      }
      LogUtils::LogError("stored module of version " + server + " is discarded: " + stored.why);
    }
    moduleUrl = PathUtils::CombinePath(
        {baseUrl_, module_layout::ServerModuleFile(mStrMethodName, client, Tools::GetPlatformDefines(), server)});
    moduleUrl_ = moduleUrl;
    fetch = std::make_shared<ModuleFetch>();
    fetch->claim = claim;
    fetch->versionBytes = versionBytes;
    fetch->forms = ModuleForms(*version, moduleUrl, client, fetch->reference);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::versionfile_error, url);
    return;
  }
  FetchForm(std::move(fetch), 0);
}

std::string GamePrepare::Form::Describe() const {
  switch (kind) {
    case Kind::kPatch: return "patch from " + from;
    case Kind::kCompressed: return "compressed";
    case Kind::kPlain: return "full";
  }
  return "";
}

std::vector<GamePrepare::Form> GamePrepare::ModuleForms(const XmlElement& version, const std::string& moduleUrl,
                                                        const std::string& client,
                                                        std::unique_ptr<MemoryStream>& reference) const {
  std::vector<Form> forms;
  const std::string platform = Tools::GetPlatformDefines();
  const std::string server = Text(version.Attribute("methodVersion"));
  std::optional<Form> patch, compressed;
  for (const XmlElement& child : version.Children().value_or(std::vector<XmlElement>{})) {
    const std::string sha256 = Lower(Text(child.Attribute("sha256")));
    const auto size = SizeAttribute(child.Attribute("size"));
    // An entry this shell cannot check, or larger than the module bound (0: none), is passed
    // over: the next form serves.
    if (!IsSha256Hex(sha256) || !size || (moduleLimits_.maxBytes > 0 && *size > moduleLimits_.maxBytes)) continue;
    if (child.Tag() == "compressed" && !compressed) {
      compressed = Form{Form::Kind::kCompressed,
                        PathUtils::CombinePath(
                            {baseUrl_, module_layout::ServerCompressedFile(mStrMethodName, client, platform, server)}),
                        "", sha256, *size};
    } else if (child.Tag() == "patch" && !patch) {
      const std::string from = Text(child.Attribute("from"));
      if (!IsSafeUrlSegment(from) || from == server) continue;
      StoredCheck stored = CheckStoredModule(from);
      if (stored.state != StoredState::kGood) continue;
      reference = std::move(stored.module);
      patch = Form{Form::Kind::kPatch,
                   PathUtils::CombinePath(
                       {baseUrl_, module_layout::ServerPatchFile(mStrMethodName, client, platform, server, from)}),
                   from, sha256, *size};
    }
  }
  if (patch) forms.push_back(*patch);
  if (compressed) forms.push_back(*compressed);
  forms.push_back(Form{Form::Kind::kPlain, moduleUrl, "", "", 0});
  return forms;
}

void GamePrepare::FetchForm(std::shared_ptr<ModuleFetch> fetch, size_t index) {
  const Form& form = fetch->forms[index];
  const bool last = index + 1 == fetch->forms.size();
  DownLoadManager::Limits limits = moduleLimits_;
  const std::optional<int64_t> bound = form.kind == Form::Kind::kPlain ? fetch->claim.size : std::optional(form.size);
  if (bound && (limits.maxBytes == 0 || *bound < limits.maxBytes)) limits.maxBytes = *bound;
  auto onFailed = [this, fetch, index, last](const std::string& u) {
    if (last) {
      OnUpdateFailed(UpdateFaildType::methodfile_error, u);
      return;
    }
    LogUtils::LogWarning("module download as " + fetch->forms[index].Describe() + " failed (" + u +
                         "); trying the next form");
    FetchForm(fetch, index + 1);
  };
  try {
    Download(
        form.url,
        [this, fetch, index](const std::string& u, const Bytes& bytes) { OnFormBytes(fetch, index, u, bytes); },
        onFailed, true, limits, form.kind == Form::Kind::kPlain ? std::string() : form.sha256);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    onFailed(form.url);
  }
}

void GamePrepare::OnFormBytes(const std::shared_ptr<ModuleFetch>& fetch, size_t index, const std::string& url,
                              const Bytes& bytes) {
  const Form& form = fetch->forms[index];
  if (form.kind == Form::Kind::kPlain) {
    form_ = form.Describe();
    downloadedBytes_ = static_cast<int64_t>(bytes.size());
    // Nothing is stored before the bytes are what the verified version file describes.
    if (auto why = UpdateModuleVerifier::CheckModule(AsBytes(bytes), fetch->claim)) {
      LogUtils::LogError("module rejected: " + *why + " (" + url + ")");
      OnUpdateFailed(UpdateFaildType::methodfile_error, url);
      return;
    }
    DiscardPartsOfFailedForms(*fetch, index);
    StoreAndStart(fetch->claim, fetch->versionBytes, bytes);
    return;
  }
  std::string why;
  std::optional<Bytes> module;
  if (static_cast<int64_t>(bytes.size()) != form.size) {
    why = "size " + std::to_string(bytes.size()) + " instead of " + std::to_string(form.size);
  } else if (UpdateModuleVerifier::Sha256Hex(AsBytes(bytes)) != form.sha256) {
    why = "its SHA-256 is not the listed one";
  } else {
    // Decoding is always bounded: by the module's size, else the module bound, else the default.
    const uint64_t maxBytes = static_cast<uint64_t>(fetch->claim.size.value_or(
        moduleLimits_.maxBytes > 0 ? moduleLimits_.maxBytes : kDefaultMaxModuleBytes));
    module = form.kind == Form::Kind::kPatch
                 ? module_codec::ApplyPatch(AsBytes(fetch->reference->bytes()), AsBytes(bytes), maxBytes, why)
                 : module_codec::Decompress(AsBytes(bytes), maxBytes, why);
    if (module) {
      if (auto problem = UpdateModuleVerifier::CheckModule(AsBytes(*module), fetch->claim)) {
        why = "the module it makes does not match: " + *problem;
        module.reset();
      }
    }
  }
  if (!module) {
    LogUtils::LogWarning("module as " + form.Describe() + " rejected: " + why + " (" + url + "); trying the next form");
    FetchForm(fetch, index + 1);
    return;
  }
  fetch->reference.reset();
  DiscardPartsOfFailedForms(*fetch, index);
  form_ = form.Describe();
  downloadedBytes_ = static_cast<int64_t>(bytes.size());
  StoreAndStart(fetch->claim, fetch->versionBytes, *module);
}

void GamePrepare::DiscardPartsOfFailedForms(const ModuleFetch& fetch, size_t index) {
  // A form that failed mid-download keeps its part for resuming; once another form has brought
  // the module, that part would only be resumed by an update to this same version, which the
  // module stored now makes unnecessary.
  for (size_t i = 0; i < index; ++i) {
    if (fetch.forms[i].kind != Form::Kind::kPlain) DownLoadManager::Singleton()->DiscardStoredPart(fetch.forms[i].url);
  }
}

void GamePrepare::StoreAndStart(const ModuleClaim& claim, const Bytes& versionBytes, const Bytes& module) {
  const std::string moduleFile = LocalModuleFile(claim.version);
  try {
    StoreModule(claim, versionBytes, module);
  } catch (const std::exception& e) {
    // A module that cannot be stored counts as a failed module download: the stored one, if
    // complete, starts instead.
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::methodfile_error, moduleFile);
    return;
  }
  source_ = UpdateOutcome::Source::kDownloaded;
  FetchSymbolsThenStart(claim.version);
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
          if (UpdateModuleVerifier::Sha256Hex(AsBytes(symbols)) != sha256) {
            LogUtils::LogError("module symbols rejected: their SHA-256 does not match the version file (" + u + ")");
          } else {
            try {
              FileUtils::ReplaceFile(target, AsBytes(symbols), FileUtils::Durability::kFlushed);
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
        false, moduleLimits_);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateSuccessed(server);
  }
}

void GamePrepare::StoreModule(const ModuleClaim& claim, const Bytes& versionBytes, const Bytes& module) {
  // The order keeps the last version that started startable until the new one is complete: the
  // module and its record go into the new version's own directory first; only then does the
  // version file, replaced in one rename, name the new version. A crash, kill or full disk
  // before that rename leaves the old version file, which names the old, untouched module.
  const std::string moduleFile = LocalModuleFile(claim.version);
  FileUtils::ReplaceFile(moduleFile, AsBytes(module), FileUtils::Durability::kFlushed);
  StoredModuleRecord record;
  record.claim = claim;
  record.claim.size = static_cast<int64_t>(module.size());
  record.file = mStrMethodName + std::string(Global::strHotFixFileSuffix);
  const StoredVersions versions(MethodDir());
  versions.StampNewRecord(record);
  record.Write(LocalRecordFile(claim.version));
  FileUtils::ReplaceFile(LocalVersionFile(), AsBytes(versionBytes), FileUtils::Durability::kFlushed);
  versions.Prune(claim.version);
}

std::optional<XmlElement> GamePrepare::StoredVersionElement() const {
  const std::string path = LocalVersionFile();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A stored version file is what this shell wrote after a bounded download; a larger one is not.
  if (ec || size > kMaxVersionFileBytes) return std::nullopt;
  return VersionElement(FileUtils::ReadXMLFile(path));
}

std::optional<int64_t> GamePrepare::IssuedFloor() const {
  if (!verifier_.RequiresSignature()) return std::nullopt;
  const std::string client = Text(ClientVersion::GetClientVersion());
  const std::string dir = PathUtils::CombinePath({PathUtils::ArchivePath(), module_layout::ArchiveDir(client, mStrMethodName)});
  std::optional<int64_t> floor;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_directory(ec)) continue;
    const auto record = StoredModuleRecord::Read((entry.path() / StoredModuleRecord::kFileName).string());
    if (!record || record->claim.name != mStrMethodName || record->claim.client != client ||
        verifier_.CheckStoredClaim(record->claim)) {
      continue;
    }
    floor = std::max(floor.value_or(record->claim.issued), record->claim.issued);
  }
  return floor;
}

bool GamePrepare::NeedUpdate(const std::string& strServerVersion, const std::optional<std::string>& serverSha256) {
  if (strServerVersion.empty()) return false;
  const auto version = StoredVersionElement();
  // A stored file without a "version" element counts as no stored file.
  if (!version) return true;
  if (Text(version->Attribute("methodVersion")) != strServerVersion) return true;
  std::optional<std::string> storedSha256 = version->Attribute("sha256");
  if (storedSha256) {
    std::transform(storedSha256->begin(), storedSha256->end(), storedSha256->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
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
  const auto element = StoredVersionElement();
  if (!element) return false;
  version = Text(element->Attribute("methodVersion"));
  if (type == 0) return true;
  // A stored version that is not one path segment names no module file of ours.
  return IsSafePathSegment(version) && FileUtils::ReadFileByBytes(LocalModuleFile(version)) != nullptr;
}

std::optional<ModuleClaim> GamePrepare::StoredClaim(const std::string& version, std::string& why) const {
  const std::string client = Text(ClientVersion::GetClientVersion());
  const std::string file = mStrMethodName + std::string(Global::strHotFixFileSuffix);
  if (auto record = StoredModuleRecord::Read(LocalRecordFile(version))) {
    const ModuleClaim& claim = record->claim;
    if (claim.name != mStrMethodName || claim.client != client || claim.version != version || record->file != file) {
      why = "its record describes another module";
      return std::nullopt;
    }
    if (auto problem = verifier_.CheckStoredClaim(claim)) {
      why = *problem;
      return std::nullopt;
    }
    return claim;
  }
  // Stored by a build that kept no record: the stored version file's digest, when it names
  // this version, is what the module was checked against then.
  if (const auto element = StoredVersionElement(); element && Text(element->Attribute("methodVersion")) == version) {
    auto read = verifier_.ReadClaim(*element, mStrMethodName, client, std::nullopt, /*checkExpiry=*/false);
    if (read.claim) return read.claim;
    why = read.error;
    return std::nullopt;
  }
  why = "no record of what was stored";
  return std::nullopt;
}

std::unique_ptr<MemoryStream> GamePrepare::StoredSymbols(const std::string& version) const {
  const std::string file = MethodManager::SymbolsPath(LocalModuleFile(version));
  auto symbols = FileUtils::ReadFileByBytesFromLocal(file);
  if (!symbols) return nullptr;
  std::string why;
  const auto claim = StoredClaim(version, why);
  if (!claim || !claim->symbolsSha256 ||
      UpdateModuleVerifier::Sha256Hex(AsBytes(symbols->bytes())) != *claim->symbolsSha256) {
    LogUtils::LogError("module symbols not loaded: they are not the ones the module's trusted record names (" + file +
                       ")");
    return nullptr;
  }
  return symbols;
}

GamePrepare::StoredCheck GamePrepare::CheckStoredModule(const std::string& version) const {
  if (!IsSafePathSegment(version)) return {StoredState::kBad, "module version \"" + version + "\" is not a path segment"};
  const std::string moduleFile = LocalModuleFile(version);
  auto module = FileUtils::ReadFileByBytesFromLocal(moduleFile);
  if (!module) return {StoredState::kMissing, "module file missing: " + moduleFile};
  std::string why;
  const auto claim = StoredClaim(version, why);
  if (!claim) return {StoredState::kBad, why + " (" + moduleFile + ")"};
  if (auto problem = UpdateModuleVerifier::CheckModule(AsBytes(module->bytes()), *claim)) {
    return {StoredState::kBad, *problem + " (" + moduleFile + ")"};
  }
  return {StoredState::kGood, "", std::move(module)};
}

void GamePrepare::OnUpdateSuccessed(const std::string& requested, std::unique_ptr<MemoryStream> verified) {
  mIsUpdateing = false;
  trialVersion_.clear();
  std::string serverVersion = requested;
  const StoredVersions versions(MethodDir());
  // A bad version never starts while a good one can: that one starts instead.
  std::optional<StoredVersions::Entry> bad;
  if (auto entry = IsSafePathSegment(requested) ? versions.Find(requested) : std::nullopt;
      entry && entry->state == StoredVersions::State::kBad) {
    StoredCheck good;
    if (auto version = StartableGood(requested, &good)) {
      serverVersion = *version;
      verified = std::move(good.module);
      bad = std::move(entry);
    } else {
      LogUtils::LogWarning("module " + mStrMethodName + " version " + requested +
                           " is marked bad but no good version can start instead");
    }
  }
  std::optional<std::string> rollbackTo;
  try {
    MethodManager* methods = MethodManager::Singleton();
    if (methods->IsLoaded(mStrMethodName, serverVersion)) {
      // Loaded already, from bytes checked at that load: nothing is read again (Init returns).
      methods->Init(mStrMethodName, serverVersion);
    } else {
      // The bytes that were checked are the bytes that are loaded: the file is read once.
      if (!verified) {
        StoredCheck stored = CheckStoredModule(serverVersion);
        if (stored.state != StoredState::kGood) throw std::runtime_error("stored module not loaded: " + stored.why);
        verified = std::move(stored.module);
      }
      // An untried version starts its trial, marked before anything of it runs. A trial still
      // under way for another load ends first, without a verdict.
      if (ModuleTrial* old = ModuleTrial::Current()) old->Abandon();
      if (auto entry = versions.Find(serverVersion); entry && entry->state == StoredVersions::State::kUntried) {
        try {
          if (versions.Mark(serverVersion, StoredVersions::State::kTrial)) {
            trialVersion_ = serverVersion;
            rollbackTo = StartableGood(serverVersion);
          }
        } catch (const std::exception& e) {
          LogUtils::LogException(e);  // no trial mark: the version starts without a trial
        }
      }
      const std::unique_ptr<MemoryStream> symbols = StoredSymbols(serverVersion);
      methods->Init(mStrMethodName, serverVersion, verified->bytes(),
                    symbols ? std::span<const uint8_t>(symbols->bytes()) : std::span<const uint8_t>());
    }
    engine().scenes().LoadScene(std::string(Global::strStartSceneName));
  } catch (const ModuleApiMismatch& e) {
    // The module needs API this shell lacks: the host learns which versions and member.
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::exception_error, e.what());
    return;
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    OnUpdateFailed(UpdateFaildType::exception_error, "");
    return;
  }
  if (!trialVersion_.empty()) {
    engine().CreateObject("ModuleTrial")->AddComponent<ModuleTrial>()->Begin(MethodDir(), mStrMethodName,
                                                                           trialVersion_, rollbackTo, observer_);
    trialVersion_.clear();
  }
  if (bad && !bad->hostTold) {
    // Told once: the mark is written before the call.
    try {
      versions.MarkHostTold(bad->version);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
    LogUtils::LogWarning("module " + mStrMethodName + " rolled back from version " + bad->version + " to " +
                         serverVersion + ": " + bad->reason);
    NativeInterface::CallClientFunc("OnModuleRolledBack", mStrMethodName,
                                    std::vector<ClientFuncArg>{std::string("from"), bad->version, std::string("to"),
                                                               serverVersion, std::string("reason"), bad->reason});
  }
  if (observer_) {
    const bool downloaded = source_ == UpdateOutcome::Source::kDownloaded;
    UpdateOutcome outcome{true, mStrMethodName, serverVersion, source_, fallbackReason_,
                          downloaded ? form_ : std::string(), downloaded ? downloadedBytes_ : 0};
    if (bad) {
      outcome.rolledBackFrom = bad->version;
      outcome.rollbackReason = bad->reason;
      outcome.rollbackTold = !bad->hostTold;
      outcome.failedAt = failedAt_;
    }
    observer_->OnUpdateFinished(outcome);
  }
  failedAt_.reset();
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
      // A version on trial that cannot load: the last good one starts instead, when there is one.
      if (!trialVersion_.empty()) {
        const std::string failed = std::exchange(trialVersion_, std::string());
        if (FailTrial(failed, reason)) {
          OnUpdateSuccessed(failed);
          return;
        }
      }
      ReportFailure(reason, false);
      break;
  }
}

}  // namespace hotshell
