#include "app/player.h"
#include "app/window_loader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "build_config.h"
#include "hotfix/script_faults.h"
#include "hotfix/script_watchdog.h"
#include "hotfix/bindings/call_bindings.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/script_runtime.h"
#include "platform/host/host_bridge.h"
#include "shell/client_app.h"
#include "shell/client_message_dis_patcher.h"
#include "shell/game_prepare.h"
#include "shell/module_reload.h"
#include "shell/module_trial.h"
#include "build_config.h"
#include "shell/method_manager.h"
#include "shell/single_manager.h"

namespace hotshell::app {
namespace {

// The host's request to start a module: {"funName":"ForceInit","methodName":NAME}.
std::string ForceInitMessage(const std::string& module) {
  nlohmann::ordered_json force_init;
  force_init["funName"] = "ForceInit";
  force_init["methodName"] = module;
  return force_init.dump();
}

}  // namespace

void RegisterPlayerScenes(engine::Engine& engine, UpdateObserver* observer) {
  engine.scenes().Register("_Prepare", [observer](engine::Engine& e) {
    // The dispatcher is created first: the update flow reads its Singleton when it is created.
    e.CreateObject(host::HostBridge::ReceiverObjectName())->AddComponent<ClientMessageDisPatcher>();
    e.CreateObject("GamePrepare")->AddComponent<GamePrepare>()->SetObserver(observer);
    engine::SceneObject* events = e.CreateObject("EventSystem");
    events->SetSurvivesSceneLoad();
    events->AddComponent<engine::EventSystem>();
  });
  engine.scenes().Register("Start", [](engine::Engine& e) { e.CreateObject("ClientApp")->AddComponent<ClientApp>(); });
}

Player::Player(PlayerOptions options, std::shared_ptr<engine::Clock> clock)
    : options_(std::move(options)), clock_(std::move(clock)) {}

Player::~Player() { Cleanup(); }

void Player::Setup() {
  main_job_ = std::make_unique<MainJob>(options_);
  // The script API's bindings are the top of the build; the registry passes them down.
  SingleManager::SetCallBindings(&RegisterGeneratedCallBindings);
  if (!options_.dataDir.empty()) engine::AppPaths::SetPersistentDataPath(options_.dataDir);
  if (!options_.assetsDir.empty()) engine::AppPaths::SetStreamingAssetsPath(options_.assetsDir);
  engine_ = std::make_unique<engine::Engine>(clock_);
  if (options_.window) {
    if (!options_.screenshot.empty() && options_.frames <= 0) {
      throw OptionError("--screenshot needs --frames N (the frame to capture)");
    }
    window_ = OpenPluginWindow(*engine_);
    if (!options_.screenshot.empty()) window_->ScreenshotAtFrame(options_.frames, options_.screenshot);
  }
  if (!options_.input.empty()) {
    input_ = std::make_unique<engine::InputScript>(engine::InputScript::ParseSteps(options_.input));
    input_->Attach(*engine_);
  }
  // The execution mode and the debugger service are fixed when the script runtime starts, before
  // any module loads. The runtime starts here, while the HTTP library loads on its own thread, so
  // the update flow's first answer no longer waits for both one after the other.
  if (!options_.interpreter && !options_.debuggerPort) {
    if (runtime::ScriptRuntime::Get() == nullptr) runtime::ScriptRuntime::Init(MethodManager::DefaultRuntimeOptions());
  } else {
    runtime::RuntimeOptions runtimeOptions =
        options_.interpreter ? MethodManager::InterpreterRuntimeOptions() : MethodManager::DefaultRuntimeOptions();
    if (options_.debuggerPort) {
      if (!build::kScriptDebugger) {
        throw OptionError("--debugger: this build has no script debugger (configure with -DHOTSHELL_SCRIPT_DEBUGGER=ON)");
      }
      RequireFreeLoopbackPort(*options_.debuggerPort);
      runtimeOptions.debugger_port = options_.debuggerPort;
    }
    runtime::ScriptRuntime::Init(runtimeOptions);
  }
  watchdog_ = std::make_unique<ScriptWatchdog>(options_.watchdogSeconds);
  ModuleTrial::SetSettleSeconds(options_.settleSeconds);

  if (!options_.transcript.empty()) {
    transcript_ = std::make_unique<Transcript>(options_.transcript);
    host::HostBridge::SetObserver([t = transcript_.get()](const host::HostTraffic& traffic) { t->Write(traffic); });
  }
  if (options_.host == HostKind::Jni) {
    host::JniHost::StartVm();
    auto jni = std::make_shared<host::JniHost>();
    jni->InstallActivity();
    jni_ = std::move(jni);  // only an installed activity is uninstalled by Cleanup
    for (const auto& [fun, answer] : options_.hostAnswers) jni_->SetActivityAnswer(fun, answer);
    host::HostBridge::SetBackend(jni_);
  } else {
    desktop_ = std::make_shared<host::DesktopHost>();
    for (const auto& [fun, answer] : options_.hostAnswers) desktop_->SetAnswer(fun, answer);
    host::HostBridge::SetBackend(desktop_);
  }
  main_job_->Attach(*engine_);
  RegisterPlayerScenes(*engine_, main_job_.get());
  if (options_.watch) {
    if (!build::kDevelopmentBuild) throw OptionError("--watch needs a development build (the debug preset)");
    if (options_.module.empty() || main_job_->contentDir().empty()) {
      throw OptionError("--watch needs --module NAME and --content DIR (a directory, not a URL)");
    }
    watcher_ = std::make_unique<ModuleWatcher>(main_job_->contentDir(), options_.module, [this] { ReloadModule(); });
    engine_->AddFrameHook(engine::FrameStage::Input, [this] { watcher_->Poll(); });
  }
}

void RequireFreeLoopbackPort(uint16_t port) {
  // The runtime's agent only warns when it cannot listen, and the player would run without it.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (!free) {
    throw std::runtime_error("--debugger: cannot listen on 127.0.0.1:" + std::to_string(port) + " (" +
                             std::strerror(error) + "); is another player being debugged? Pick another port: "
                             "--debugger PORT");
  }
}

void Player::DeliverToShell(const std::string& message) {
  if (jni_) {
    // Through the Java activity and back through its native method, as on a device.
    jni_->ActivitySendToShell(host::HostBridge::ReceiverObjectName(), message);
  } else {
    desktop_->Send(message);
  }
}

void Player::Start() {
  engine_->scenes().LoadSceneImmediately("_Prepare");
  if (!options_.module.empty()) {
    DeliverToShell(ForceInitMessage(options_.module));
  }
  if (options_.module.empty() || options_.sendAtStart) {
    for (const auto& message : options_.sends) DeliverToShell(message);
    return;
  }
  heldSends_ = options_.sends;
  if (!heldSends_.empty()) {
    heldSendsHook_ = engine_->AddFrameHook(engine::FrameStage::EndOfFrame, [this] { DeliverHeldSends(); });
  }
}

void Player::ReloadModule() {
  std::printf("[watch] new build of %s: reloading it in place\n", options_.module.c_str());
  std::fflush(stdout);
  main_job_->OnModuleReloading();
  PrepareModuleReload(*engine_, main_job_.get());
  DeliverToShell(ForceInitMessage(options_.module));
}

void Player::DeliverHeldSends() {
  const ClientApp* app = ClientApp::Singleton();
  const bool failed = main_job_ && main_job_->outcome() && !main_job_->outcome()->succeeded;
  if (!(app != nullptr && app->started()) && !failed) return;
  // Delivered once: the hook leaves the frame loop (a hook may remove itself).
  engine_->RemoveFrameHook(heldSendsHook_);
  std::vector<std::string> sends;
  sends.swap(heldSends_);
  for (const auto& message : sends) DeliverToShell(message);
}

int64_t Player::RunLoop() {
  const int64_t ran = engine_->Run(options_.frames, options_.seconds);
  if (window_ && !options_.screenshot.empty() && !window_->screenshotWritten()) {
    throw std::runtime_error("the screenshot " + options_.screenshot + " was not written");
  }
  return ran;
}

void Player::Cleanup() {
  if (cleaned_up_ || !engine_) return;
  cleaned_up_ = true;
  input_.reset();
  window_.reset();
  engine_->Shutdown();
  ScriptFaults::Flush();  // repeats still counted go to the log before the summary
  if (ScriptFaults::Count() > 0) exitCode_ = kExitModuleError;
  if (main_job_ && main_job_->UpdateFailed()) exitCode_ = kExitUpdateFailed;
  if (main_job_) {
    std::fputs(main_job_->Summary(desktop_.get()).c_str(), stdout);
    main_job_->Detach();
  }
  host::HostBridge::SetBackend(nullptr);
  host::HostBridge::SetObserver(nullptr);
  if (jni_) jni_->UninstallActivity();
  engine_.reset();
  main_job_.reset();
  transcript_.reset();
  watchdog_.reset();
}

}  // namespace hotshell::app
