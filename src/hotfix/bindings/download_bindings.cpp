#include "hotfix/bindings/download_bindings.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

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
  return NewScriptHttpRequest(*domain, *request);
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

MonoString* ArchivePath() { return runtime::NewString(PathUtils::ArchivePath()); }
MonoString* TempPath() { return runtime::NewString(PathUtils::TempPath()); }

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

}  // namespace

void BindDownLoadManager() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&DownLoadHasInstance>("DownLoadManager::HasInstance"),
      runtime::Bind<&HttpDownLoad>("DownLoadManager::HttpDownLoad"),
  });
}

void BindFileUtils() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&ReadBytes>("FileUtils::ReadBytes"),
      runtime::Bind<&FileDelete>("FileUtils::FileDelete"),
      runtime::Bind<&WriteAllBytes>("FileUtils::WriteAllBytes"),
      runtime::Bind<&WriteAllText>("FileUtils::WriteAllText"),
      runtime::Bind<&ReadAllText>("FileUtils::ReadAllText"),
  });
}

void BindPathUtils() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&ArchivePath>("PathUtils::get_ArchivePath"),
      runtime::Bind<&TempPath>("PathUtils::get_TempPath"),
      runtime::Bind<&CombinePath>("PathUtils::CombinePath"),
      runtime::Bind<&DirectoryCreate>("PathUtils::DirectoryCreate"),
      runtime::Bind<&GetFileNameFormURL>("PathUtils::GetFileNameFormURL"),
  });
}

}  // namespace hotshell
