// Benchmark helper: the bench module loaded the way the player loads it (MethodManager, with every
// binding, delegate kind and adapter registered), an engine on a manual clock, and calls of the
// module's static methods. One per process; main thread.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "hotfix/bindings/call_bindings.h"
#include "shell/method_manager.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/runtime/script_domain.h"
#include "shell/game_config.h"
#include "shell/single_manager.h"

namespace hotshell::bench {

struct BenchModule {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("hotshell_bench_" + std::to_string(::getpid()));
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{clock};
  std::shared_ptr<runtime::ScriptDomain> domain;

  BenchModule() {
    engine::AppPaths::SetPersistentDataPath(root.string());
    SingleManager::SetCallBindings(&RegisterGeneratedCallBindings);
    SingleManager::Singleton()->Init();
    GameConfig::Singleton()->SetMethodVersion("1.0");
    std::filesystem::path target = MethodManager::ModulePath("bench_mod", "1");
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(HOTSHELL_BENCH_MODULE, target, std::filesystem::copy_options::overwrite_existing);
    MethodManager::Singleton()->Init("bench_mod", "1");
    domain = MethodManager::Singleton()->AppDomain();
    engine.Tick();
    // The fixture lives in a static that is never destroyed: the data directory goes at exit.
    static std::filesystem::path at_exit;
    at_exit = root;
    std::atexit([] { std::filesystem::remove_all(at_exit); });
  }

  // Calls the static method of bench_mod.Callbacks with as many arguments as args holds.
  MonoObject* Call(const char* method, void** args = nullptr, int count = 0) {
    return domain->Invoke(domain->FindType("bench_mod.Callbacks").FindMethod(method, count), nullptr, args);
  }
};

}  // namespace hotshell::bench
