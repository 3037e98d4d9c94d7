// MethodManager: hosts the script runtime for the shell. Owns the script domain into which the
// script module is loaded and the NetWorkManager of the HTTP message layer.
//
// Init(methodName, serverVersion) loads "<archive>/<client version>/<module>/method/<version>/
// <module>.bytes" (util/module_layout.h; or the image the caller passes, read from that file and
// checked by the caller) into a new domain (ShellApi.dll first), registers the call redirections, the
// call bindings (the function SetCallBindings gave; the registry passes the app's down), the
// delegate table and the six adapters, logs "Appdomain Loaded!" and initialises
// the NetWorkManager. It returns at once when both names are non-empty and equal the stored ones.
// The names are stored before loading and kept when loading fails. A domain that was there before
// is replaced: it unloads once nothing holds its objects any more.
//
// States: Idle (names "", no domain) -> Loaded / Failed (Init) -> Cleared (Clear: names "", the
// domain stays) -> Exited (OnExitMethod); ClearAppDomain drops the domain from any state.
//
// Owned by SingleManager for the life of the process; reached through Singleton().
// Thread: main thread only (debug builds check it at Init, Clear, ClearAppDomain, DoCoroutine and
// OnExitMethod: engine::MainThread::Check); no lock. Failures: Init passes every failure on (missing or empty
// module file, invalid image, a failing registration) as an exception; a module name or version
// that is not one plain path segment is refused with std::invalid_argument before anything is
// read. DoCoroutine throws when there is no ClientApp component to host the routine.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "net/network_manager.h"
#include "platform/engine/routine.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell {

class ScriptEnumerator;

class MethodManager {
 public:
  MethodManager();
  MethodManager(const MethodManager&) = delete;
  MethodManager& operator=(const MethodManager&) = delete;

  // The registry's instance (SingleManager); null before SingleManager::Init.
  static MethodManager* Singleton();

  // Options the script runtime starts with when Init finds it not started: JIT, no debugger
  // service. The player starts the runtime itself for --interpreter (InterpreterRuntimeOptions)
  // and --debugger; the debugger service then serves every module the manager loads. It lives
  // for the process: the runtime's agent cannot be stopped, so Clear and a new domain leave its
  // listener open (StopDebugService only marks this domain as no longer served).
  static runtime::RuntimeOptions DefaultRuntimeOptions();
  static runtime::RuntimeOptions InterpreterRuntimeOptions();
  // ShellApi.dll: beside the executable when present there, else in the build tree.
  static std::string ApiAssemblyPath();

  const std::shared_ptr<runtime::ScriptDomain>& AppDomain() const { return mAppDomain; }
  void SetAppDomain(std::shared_ptr<runtime::ScriptDomain> domain) { mAppDomain = std::move(domain); }

  // Registers the script API's call bindings (the top library's RegisterGeneratedCallBindings);
  // null registers none.
  using CallBindings = void (*)();
  void SetCallBindings(CallBindings bindings) { mCallBindings = bindings; }

  void Init(const std::string& methodName, const std::string& serverVersion);
  // The same with the module image in memory (the bytes the caller has checked) and its debug
  // symbols (checked by the caller too; empty: none): neither file is read. Both spans are only
  // read during the call.
  void Init(const std::string& methodName, const std::string& serverVersion, std::span<const uint8_t> module,
            std::span<const uint8_t> symbols = {});
  const std::string& GetMethodName() const { return methodName; }
  const std::string& GetServerVersion() const { return serverVersion; }
  // True when the last Init loaded exactly this module name and version completely and no
  // Clear or ClearAppDomain came after it (a failed load does not count).
  bool IsLoaded(const std::string& name, const std::string& version) const {
    return loaded_ && !name.empty() && !version.empty() && name == methodName && version == serverVersion;
  }
  // mNetWorkManager while a domain exists; null without one.
  NetWorkManager* GetNetWrokManager() const;
  // Starts the enumerator as a routine of ClientApp::Singleton(); returns the engine's handle.
  engine::RoutineId DoCoroutine(std::shared_ptr<ScriptEnumerator> coroutine);
  // Stops the debugger service, clears the NetWorkManager, empties both names, collects garbage.
  void Clear();
  // Drops the domain and uninstalls the script-class factory, so that no script class is created
  // in a domain the manager no longer holds (even while someone else still keeps it alive).
  void ClearAppDomain();
  // Clear, cancel every tween, destroy the scene objects of ClientMessageDisPatcher::Singleton()
  // and then of ClientApp::Singleton().
  void OnExitMethod();

  // Path of the module file of that name and version under the archive directory.
  static std::string ModulePath(const std::string& methodName, const std::string& serverVersion);
  // The module's debug symbols beside it ("<module>.bytes.mdb"); Init without an image loads
  // them with the module when present.
  static std::string SymbolsPath(const std::string& modulePath);

 private:
  void InitWith(const std::string& methodName, const std::string& serverVersion, const std::span<const uint8_t>* module,
                std::span<const uint8_t> symbols);
  void LoadHotFixAssembly(const std::span<const uint8_t>* module, std::span<const uint8_t> symbols);
  void InitializeScriptRuntime();
  void CLRRedirection();
  void DelegaterRegister();
  void OnHotFixLoaded();

  std::shared_ptr<runtime::ScriptDomain> mAppDomain;
  std::string methodName;
  std::string serverVersion;
  std::unique_ptr<NetWorkManager> mNetWorkManager;
  CallBindings mCallBindings = nullptr;
  bool loaded_ = false;  // the names' module is loaded and registered (Loaded state)
};

}  // namespace hotshell
