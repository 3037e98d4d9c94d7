#include "shell/method_manager.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "build_config.h"
#include "hotfix/convertors.h"
#include "hotfix/cross_binding_adapters.h"
#include "hotfix/hot_fix_abs_class.h"
#include "hotfix/hot_fix_abs_class_adapter.h"
#include "hotfix/main_thread_context.h"
#include "hotfix/log_clr_redirection.h"
#include "hotfix/module_api_check.h"
#include "logging/log_utils.h"
#include "platform/engine/main_thread.h"
#include "shell/client_version.h"
#include "shell/manager_calls_internal.h"
#include "shell/native_interface.h"
#include "shell/update_path_segment.h"
#include "util/file_utils.h"
#include "util/module_layout.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace hotshell {
namespace {


std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

MethodManager::MethodManager() : mNetWorkManager(std::make_unique<NetWorkManager>()) {
  // A failure while decoding or handling a typed HTTP answer goes to the host for this module.
  mNetWorkManager->SetErrorReport([this](const std::string& text) {
    NativeInterface::CallClientFunc("OnUnityError", manager_calls::MethodName(this),
                                    std::vector<ClientFuncArg>{std::string("error"), text});
  });
}

runtime::RuntimeOptions MethodManager::DefaultRuntimeOptions() { return runtime::RuntimeOptions(); }

runtime::RuntimeOptions MethodManager::InterpreterRuntimeOptions() {
  runtime::RuntimeOptions options = DefaultRuntimeOptions();
  options.mode = runtime::ExecutionMode::kInterpreter;
  std::string beside = ExecutableDir() + "/interp/lib";
  options.interpreter_lib_dir =
      std::filesystem::exists(beside + "/mono/4.5/mscorlib.dll.so") ? beside : std::string(build::kBinaryDir) + "/interp/lib";
  return options;
}

std::string MethodManager::ApiAssemblyPath() {
  std::string beside = ExecutableDir() + "/ShellApi.dll";
  if (std::filesystem::exists(beside)) return beside;
  return std::string(build::kBinaryDir) + "/managed/ShellApi.dll";
}

std::string MethodManager::ModulePath(const std::string& name, const std::string& version) {
  std::string client = ClientVersion::GetClientVersion().value_or("");
  return PathUtils::CombinePath({PathUtils::ArchivePath(), module_layout::ArchiveModuleFile(client, name, version)});
}

std::string MethodManager::SymbolsPath(const std::string& modulePath) { return modulePath + ".mdb"; }

void MethodManager::Init(const std::string& name, const std::string& version) {
  InitWith(name, version, nullptr, {});
}

void MethodManager::Init(const std::string& name, const std::string& version, std::span<const uint8_t> module,
                         std::span<const uint8_t> symbols) {
  InitWith(name, version, &module, symbols);
}

void MethodManager::InitWith(const std::string& name, const std::string& version, const std::span<const uint8_t>* module,
                             std::span<const uint8_t> symbols) {
  engine::MainThread::Check("MethodManager::Init");
  if (!name.empty() && !version.empty() && name == methodName && version == serverVersion) return;
  loaded_ = false;
  methodName = name;
  serverVersion = version;
  // Both names come from outside (host, version file) and become directories of the module path.
  if (!IsSafePathSegment(name) || (!version.empty() && !IsSafePathSegment(version))) {
    throw std::invalid_argument("module name or version is not a plain path segment: \"" + name + "\", \"" +
                                version + "\"");
  }
  if (runtime::ScriptRuntime::Get() == nullptr) runtime::ScriptRuntime::Init(DefaultRuntimeOptions());

  mAppDomain = runtime::ScriptDomain::Create(name);
  SetHotFixAbsClassFactory(MakeHotFixAbsClassFactory(mAppDomain));
  LoadHotFixAssembly(module, symbols);
  mNetWorkManager->Init(mAppDomain, methodName);
  loaded_ = true;
}

void MethodManager::LoadHotFixAssembly(const std::span<const uint8_t>* module, std::span<const uint8_t> symbols) {
  std::unique_ptr<MemoryStream> stream;
  std::unique_ptr<MemoryStream> storedSymbols;
  std::span<const uint8_t> image;
  if (module != nullptr) {
    image = *module;
  } else {
    std::string path = ModulePath(methodName, serverVersion);
    stream = FileUtils::ReadFileByBytes(path);
    if (!stream || stream->Length() == 0) {
      throw runtime::ScriptError(runtime::ScriptErrorKind::kBadImage, "no module file at " + path);
    }
    image = stream->bytes();
    // The module's debug symbols, when they lie beside it (SymbolsPath).
    storedSymbols = FileUtils::ReadFileByBytesFromLocal(SymbolsPath(path));
    if (storedSymbols) symbols = storedSymbols->bytes();
  }
  if (image.empty()) throw runtime::ScriptError(runtime::ScriptErrorKind::kBadImage, "empty module image");
  MonoAssembly* api = mAppDomain->LoadAssemblyFile(ApiAssemblyPath(), runtime::AssemblyRole::kApi);
  MonoAssembly* loaded = mAppDomain->LoadAssembly(image, methodName + ".dll", runtime::AssemblyRole::kScript, symbols);
  stream.reset();
  storedSymbols.reset();
  // Before any of its code runs: a module that needs API this shell lacks fails here, whole.
  CheckModuleApi(mono_assembly_get_image(loaded), mono_assembly_get_image(api), methodName);
  InitializeScriptRuntime();
  OnHotFixLoaded();
}

void MethodManager::InitializeScriptRuntime() {
  CLRRedirection();
  if (mCallBindings) mCallBindings();
  DelegaterRegister();
  RegisterCrossBindingAdapters(*mAppDomain);
  // Code after an `await` in the module comes back to the main loop.
  InstallMainThreadContext(*mAppDomain);
}

void MethodManager::CLRRedirection() {
  // The JSON reader maps text onto script types directly (ScriptJsonReader), so it needs no call
  // redirection of its own; the log calls do.
  LogCLRRedirection(*mAppDomain);
}

void MethodManager::DelegaterRegister() { RegisterDelegateTable(*mAppDomain); }

void MethodManager::OnHotFixLoaded() {
  // The service listens when the runtime was started with a debugger port (hotshell-player
  // --debugger, in builds with the debugger compiled in).
  if (auto port = runtime::ScriptRuntime::Require().DebuggerPort()) mAppDomain->StartDebugService(*port);
  LogUtils::Log("Appdomain Loaded!");
}

void MethodManager::ClearAppDomain() {
  engine::MainThread::Check("MethodManager::ClearAppDomain");
  loaded_ = false;
  mAppDomain.reset();
  SetHotFixAbsClassFactory(nullptr);
}

NetWorkManager* MethodManager::GetNetWrokManager() const { return mAppDomain ? mNetWorkManager.get() : nullptr; }

void MethodManager::Clear() {
  engine::MainThread::Check("MethodManager::Clear");
  if (mAppDomain) mAppDomain->StopDebugService();
  mNetWorkManager->Clear();
  loaded_ = false;
  methodName.clear();
  serverVersion.clear();
  if (auto* rt = runtime::ScriptRuntime::Get()) rt->CollectGarbage();
}

}  // namespace hotshell
