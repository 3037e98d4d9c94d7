// Player: the desktop player's phases. Setup makes the engine, storage paths, host backend,
// transcript and scenes; Start loads the first scene "_Prepare" (ClientMessageDisPatcher) and
// delivers ForceInit for --module; every --send follows, in order, once the module has started
// (its ClientApp forwarded Start) or its update has failed, or at once with --send-at-start or
// without --module;
// RunLoop ticks the frame loop until the frame or time limit or RequestQuit; Cleanup raises the
// application quit, destroys every object and detaches the host.
// "_Prepare" also holds the UI event system (it survives scene loads), which turns the window's
// or the scripted input's (--input) pointer events into UI events for the canvases of every scene.
// Scene "Start" holds the ClientApp root component. Both scenes are registered by
// RegisterPlayerScenes, which later parts of the shell extend.
// Owned by main(); main thread. Failures in Setup and Start pass on as exceptions.
//
// Exit codes of hotshell-player (ExitCode() gives the last two; main() the others):
//   0 the run ended normally; 1 the player failed (an error at setup or in the loop);
//   2 bad options; 3 the update failed (the host got "OnUnityInitFailed"); 4 the module reported
//   an error (a failure of script code that the shell caught, written to Error.log); 128+N
//   ended by signal N (130 SIGINT, 143 SIGTERM).
#pragma once

#include <memory>

#include "app/main_job.h"
#include "app/module_watcher.h"
#include "app/player_options.h"
#include "app/transcript.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/window/window_plugin.h"
#include "platform/host/desktop_host.h"
#include "platform/host/jni_host.h"

namespace hotshell {
class ScriptWatchdog;
}

namespace hotshell::app {

// Throws std::runtime_error with a clear reason when nothing can listen on 127.0.0.1:port.
void RequireFreeLoopbackPort(uint16_t port);

// Registers "_Prepare" and "Start" on the engine. `observer` (may be null) watches the update.
void RegisterPlayerScenes(engine::Engine& engine, UpdateObserver* observer = nullptr);

enum PlayerExit : int {
  kExitOk = 0,
  kExitFailed = 1,
  kExitBadOptions = 2,
  kExitUpdateFailed = 3,
  kExitModuleError = 4,
};

class Player {
 public:
  // The clock defaults to a steady clock (paced frames); tests pass a manual one.
  explicit Player(PlayerOptions options, std::shared_ptr<engine::Clock> clock = nullptr);
  ~Player();

  void Setup();
  void Start();
  int64_t RunLoop();
  void Cleanup();
  // After Cleanup: kExitUpdateFailed, kExitModuleError or kExitOk, in that order of precedence.
  int ExitCode() const { return exitCode_; }
  // What --watch does on a new build: the running module is replaced in place (its root class
  // destroyed, the new one fetched, checked and started through a new update flow).
  void ReloadModule();

  engine::Engine& engine() { return *engine_; }
  MainJob& mainJob() { return *main_job_; }
  // The desktop host, or null with --host jni.
  host::DesktopHost* desktopHost() const { return desktop_.get(); }

 private:
  void DeliverToShell(const std::string& message);
  // Delivers the held --send messages once the module has started or its update has failed.
  void DeliverHeldSends();

  PlayerOptions options_;
  std::shared_ptr<engine::Clock> clock_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::PluginWindow> window_;  // --window; destroyed before the engine
  std::unique_ptr<engine::InputScript> input_;  // --input; destroyed before the engine
  std::unique_ptr<Transcript> transcript_;
  std::shared_ptr<host::DesktopHost> desktop_;
  std::shared_ptr<host::JniHost> jni_;
  bool cleaned_up_ = false;
  int exitCode_ = kExitOk;
  std::vector<std::string> heldSends_;
  engine::FrameHookId heldSendsHook_ = 0;
  std::unique_ptr<ScriptWatchdog> watchdog_;  // from Setup to the end of Cleanup
  std::unique_ptr<ModuleWatcher> watcher_;
  std::unique_ptr<MainJob> main_job_;  // content, game server, HTTP client, progress and summary
};

}  // namespace hotshell::app
