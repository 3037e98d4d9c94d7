// For test suites that run a fixture module through the real shell: the registry set up as the
// shell sets it up before it loads a module, with the module stored where MethodManager finds it.
#pragma once

#include <filesystem>
#include <string>

#include "hotfix/bindings/call_bindings.h"
#include "platform/engine/app_paths.h"
#include "shell/game_config.h"
#include "shell/method_manager.h"
#include "shell/single_manager.h"

namespace hotshell::testing {

// Points the persistent data path at `dataDir`, wires the script API's call bindings, initialises
// the managers, sets the client version and stores `dll` as version "1" of `module`.
inline void SetUpRegistryWithModule(const std::filesystem::path& dataDir, const std::string& clientVersion,
                                    const std::string& module, const std::filesystem::path& dll) {
  engine::AppPaths::SetPersistentDataPath(dataDir.string());
  SingleManager::SetCallBindings(&RegisterGeneratedCallBindings);
  SingleManager::Singleton()->Init();
  GameConfig::Singleton()->SetMethodVersion(clientVersion);
  const std::filesystem::path target = MethodManager::ModulePath(module, "1");
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::copy_file(dll, target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace hotshell::testing
