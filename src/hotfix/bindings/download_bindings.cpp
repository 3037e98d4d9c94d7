#include "hotfix/bindings/download_bindings.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hotfix/bindings/http_request_bindings.h"
#include "hotfix/script_value_marshal.h"
#include "logging/log_utils.h"
#include "platform/engine/engine.h"
#include "platform/http/http_request.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"
#include "shell/down_load_manager.h"
#include "util/file_utils.h"
#include "util/path_utils.h"

namespace hotshell {
namespace {

using runtime::ScriptError;
using runtime::ScriptErrorKind;
using runtime::ToUtf8;

std::shared_ptr<runtime::ScriptDomain> RequireDomain() {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no script domain");
  return domain->shared_from_this();
}

// A script delegate as a shell callback that logs what the script code throws.
template <class... A>
std::function<void(const A&...)> Callback(const std::shared_ptr<runtime::ScriptDomain>& domain, MonoObject* d) {
  if (d == nullptr) return nullptr;
  runtime::ScriptDelegate script = runtime::ScriptDelegate::FromManaged(domain, d);
  script.CheckKind(runtime::DelegateKind::Of<void, A...>());
  return [script](const A&... args) {
    try {
      script.Call<void>(args...);
    } catch (...) {
      engine::Engine::ReportFailure("download callback", std::current_exception());
    }
  };
}

// DownLoadManager

MonoBoolean DownLoadHasInstance() { return DownLoadManager::Singleton() != nullptr; }

MonoObject* HttpDownLoad(MonoObject*, MonoString* url, MonoObject* onComplete, MonoObject* onFiled,
                         MonoObject* onDownloadProgress, MonoString* fileMD5, MonoBoolean bResume) {
  DownLoadManager* manager = DownLoadManager::Singleton();
  if (manager == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no DownLoadManager");
  auto domain = RequireDomain();
  auto complete = Callback<std::string, std::vector<uint8_t>>(domain, onComplete);
  auto failed = Callback<std::string>(domain, onFiled);
  auto progress = Callback<int64_t, int64_t>(domain, onDownloadProgress);
  auto request = manager->HttpDownLoad(ToUtf8(url), complete, failed, progress, ToUtf8(fileMD5), bResume != 0);
  return NewShellHandle(*domain, "HTTPRequest", ScriptRequestHandle(request));
}

MonoBoolean AbortDownLoad(MonoObject*, MonoString* url) {
  DownLoadManager* manager = DownLoadManager::Singleton();
  return manager != nullptr && manager->AbortDownLoad(ToUtf8(url));
}

void ClearDownLoads(MonoObject*) {
  if (DownLoadManager* manager = DownLoadManager::Singleton()) manager->Clear();
}

// FileUtils

MonoArray* ReadBytes(MonoString* name) {
  auto stream = FileUtils::ReadFileByBytes(ToUtf8(name));
  if (!stream) return nullptr;
  return runtime::NewByteArray(stream->bytes());
}

void FileDelete(MonoString* fileName) { FileUtils::FileDelete(ToUtf8(fileName)); }

void WriteAllBytes(MonoString* path, MonoArray* bytes) {
  if (bytes == nullptr) return FileUtils::WriteAllBytes(ToUtf8(path), std::nullopt);
  const std::vector<uint8_t> data = runtime::ToBytes(bytes);
  FileUtils::WriteAllBytes(ToUtf8(path), std::span<const uint8_t>(data));
}

void WriteAllText(MonoString* path, MonoString* text) { FileUtils::WriteAllText(ToUtf8(path), ToUtf8(text)); }

MonoString* ReadAllText(MonoString* path) { return runtime::NewString(FileUtils::ReadAllText(ToUtf8(path))); }

// PathUtils


MonoString* CombinePath(MonoArray* paths) {
  std::vector<std::string> pieces;
  if (paths != nullptr) {
    const size_t n = mono_array_length(paths);
    pieces.reserve(n);
    for (size_t i = 0; i < n; ++i) pieces.push_back(ToUtf8(mono_array_get(paths, MonoString*, i)));
  }
  return runtime::NewString(PathUtils::CombinePath(std::span<const std::string>(pieces)));
}

void DirectoryCreate(MonoString* dirName, MonoBoolean recursive) {
  PathUtils::DirectoryCreate(ToUtf8(dirName), recursive != 0);
}

MonoString* GetFileNameFormURL(MonoString* url, MonoBoolean needNameSuffix) {
  return runtime::NewString(PathUtils::GetFileNameFormURL(ToUtf8(url), needNameSuffix != 0));
}

template <std::string (*Fn)()>
MonoString* PathText() {
  return runtime::NewString(Fn());
}

std::vector<std::string> Texts(MonoArray* strings) {
  std::vector<std::string> out;
  const size_t n = strings == nullptr ? 0 : mono_array_length(strings);
  for (size_t i = 0; i < n; ++i) out.push_back(ToUtf8(mono_array_get(strings, MonoString*, i)));
  return out;
}

void DirectoryDelete(MonoString* dirName, MonoBoolean recursive) {
  PathUtils::DirectoryDelete(ToUtf8(dirName), recursive != 0);
}
void DirectoryCopy(MonoString* from, MonoString* to) { PathUtils::DirectoryCopy(ToUtf8(from), ToUtf8(to)); }
void DirectoryMove(MonoString* from, MonoString* to) { PathUtils::DirectoryMove(ToUtf8(from), ToUtf8(to)); }
MonoArray* GetFilesInDirectory(MonoString* dirName, MonoString* pattern, MonoBoolean recursive) {
  return runtime::NewStringArray(PathUtils::GetFilesInDirectory(ToUtf8(dirName), ToUtf8(pattern), recursive != 0));
}
MonoArray* GetMultiFilesInDirectory(MonoString* dirName, MonoArray* patterns, MonoBoolean recursive) {
  const std::vector<std::string> list = Texts(patterns);
  return runtime::NewStringArray(
      PathUtils::GetMultiFilesInDirectory(ToUtf8(dirName), std::span<const std::string>(list), recursive != 0));
}
void DeleteFilesInDirectory(MonoString* dirName, MonoString* pattern, MonoBoolean recursive) {
  PathUtils::DeleteFilesInDirectory(ToUtf8(dirName), ToUtf8(pattern), recursive != 0);
}
MonoBoolean IsDirectory(MonoString* path) { return PathUtils::IsDirectory(ToUtf8(path)); }
MonoString* MakeRelativePath(MonoString* from, MonoString* to) {
  return runtime::NewString(PathUtils::MakeRelativePath(ToUtf8(from), ToUtf8(to)));
}

// FileUtils beyond whole-file reads and writes

MonoArray* ReadLocalBytes(MonoString* path) {
  auto stream = FileUtils::ReadFileByBytesFromLocal(ToUtf8(path));
  return stream ? runtime::NewByteArray(stream->bytes()) : nullptr;
}
MonoArray* GetDirFileNames(MonoString* dirName) {
  auto names = FileUtils::GetDirFileNames(ToUtf8(dirName));
  return names ? runtime::NewStringArray(*names) : nullptr;
}
MonoString* GenMd5Str(MonoString* path) { return runtime::NewString(FileUtils::GenMd5Str(ToUtf8(path))); }

}  // namespace

void BindDownLoadManager() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&DownLoadHasInstance>("DownLoadManager::HasInstance"),
      runtime::Bind<&HttpDownLoad>("DownLoadManager::HttpDownLoad"),
      runtime::Bind<&AbortDownLoad>("DownLoadManager::AbortDownLoad"),
      runtime::Bind<&ClearDownLoads>("DownLoadManager::Clear"),
  });
}

void BindFileUtils() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&ReadBytes>("FileUtils::ReadBytes"),
      runtime::Bind<&FileDelete>("FileUtils::FileDelete"),
      runtime::Bind<&WriteAllBytes>("FileUtils::WriteAllBytes"),
      runtime::Bind<&WriteAllText>("FileUtils::WriteAllText"),
      runtime::Bind<&ReadAllText>("FileUtils::ReadAllText"),
      runtime::Bind<&ReadLocalBytes>("FileUtils::ReadLocalBytes"),
      runtime::Bind<&GetDirFileNames>("FileUtils::GetDirFileNamesArray"),
      runtime::Bind<&GenMd5Str>("FileUtils::GenMd5Str"),
  });
}

void BindPathUtils() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&PathText<&PathUtils::ArchivePath>>("PathUtils::get_ArchivePath"),
      runtime::Bind<&PathText<&PathUtils::TempPath>>("PathUtils::get_TempPath"),
      runtime::Bind<&CombinePath>("PathUtils::CombinePath"),
      runtime::Bind<&DirectoryCreate>("PathUtils::DirectoryCreate"),
      runtime::Bind<&GetFileNameFormURL>("PathUtils::GetFileNameFormURL"),
      runtime::Bind<&PathText<&PathUtils::AssetsPath>>("PathUtils::get_AssetsPath"),
      runtime::Bind<&PathText<&PathUtils::PersistentDataPath>>("PathUtils::get_PersistentDataPath"),
      runtime::Bind<&PathText<&PathUtils::HttpCachePath>>("PathUtils::get_HttpCachePath"),
      runtime::Bind<&PathText<&PathUtils::StreamingAssetsWWWPath>>("PathUtils::get_StreamingAssetsWWWPath"),
      runtime::Bind<&PathText<&PathUtils::MethodLibraryPath>>("PathUtils::get_MethodLibraryPath"),
      runtime::Bind<&DirectoryDelete>("PathUtils::DirectoryDelete"),
      runtime::Bind<&DirectoryCopy>("PathUtils::DirectoryCopy"),
      runtime::Bind<&DirectoryMove>("PathUtils::DirectoryMove"),
      runtime::Bind<&GetFilesInDirectory>("PathUtils::GetFilesInDirectory"),
      runtime::Bind<&GetMultiFilesInDirectory>("PathUtils::GetMultiFilesInDirectory"),
      runtime::Bind<&DeleteFilesInDirectory>("PathUtils::DeleteFilesInDirectory"),
      runtime::Bind<&IsDirectory>("PathUtils::IsDirectory"),
      runtime::Bind<&MakeRelativePath>("PathUtils::MakeRelativePath"),
  });
}

}  // namespace hotshell
