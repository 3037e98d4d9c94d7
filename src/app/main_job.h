// MainJob: what the player adds to run a module end to end — the content source, the game
// server, the HTTP client, the update progress display and the exit summary.
//
//   --content URL|DIR         the content server's base URL, or a directory that an embedded
//                             content server serves on 127.0.0.1 (the host's "GetResourceUrl")
//   --game-server HOST:PORT|embedded
//                             the host's "GetGameServer" answer; "embedded" starts the dev game
//                             server (hotshell-game-server) as a child process on 127.0.0.1
//   --demo                    the sample module against both embedded servers and the built
//                             content tree, 15 seconds, in a fresh data directory of the build
// Progress: a bar on a terminal, one line per 10 % otherwise. Summary (on exit): module and
// version, source (downloaded or stored), a rollback (from which version, why, and for one in
// this run the time from the failure to the good version's Start), time to the "Start" scene, messages the module sent
// and received (its "OnDemoStats" host call), errors (error and exception log lines, failure
// calls to the host). The run ends after the frame in which a started module has exited, except
// with --screenshot, which runs on to the frame it captures (the module's screen stays drawn).
//
// Owned by the Player. Thread: main thread, except the log counter (any thread, atomic).
// Failures: a content directory that does not exist, or a game server that does not come up,
// throw std::runtime_error from the constructor / Attach.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include "app/player_options.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/http/http_client.h"
#include "shell/update_observer.h"

namespace hotshell::tools {
class PluginContentServer;
}

namespace hotshell::app {

class MainJob final : public UpdateObserver {
 public:
  // Applies the --demo defaults to `options`, starts the embedded servers it names and fills the
  // host answers ("GetResourceUrl", "GetGameServer").
  explicit MainJob(PlayerOptions& options);
  ~MainJob() override;
  MainJob(const MainJob&) = delete;
  MainJob& operator=(const MainJob&) = delete;

  // Creates the HTTP client (polled every frame) and starts watching the run.
  void Attach(engine::Engine& engine);
  // Detaches from the engine; the client and servers stop with the object.
  void Detach();

  void OnModuleProgress(int64_t downloaded, int64_t total) override;
  void OnUpdateFinished(const UpdateOutcome& outcome) override;

  // The exit summary; `host` (may be null) supplies the module's stats and failure calls.
  std::string Summary(const host::DesktopHost* host) const;

  const std::string& contentUrl() const { return contentUrl_; }
  // An update ran and failed (the host got "OnUnityInitFailed").
  bool UpdateFailed() const { return outcome_ && !outcome_->succeeded; }
  http::HttpClient& httpClient() { return *client_; }
  // The directory the embedded content server serves; "" for a content URL.
  const std::string& contentDir() const { return contentDir_; }
  // The running module is about to be replaced (--watch): its end does not end the run.
  void OnModuleReloading();
  // The outcome of the update once it has finished.
  const std::optional<UpdateOutcome>& outcome() const { return outcome_; }

 private:
  void StartGameServer();
  void OnEndOfFrame();
  // Between frames of the player's paced loop: sleeps until the next frame, but hands HTTP answers
  // that arrive meanwhile to their callbacks at once, so the update flow moves on with each
  // answer instead of once per frame.
  void WaitBetweenFrames(double seconds);

  std::unique_ptr<tools::PluginContentServer> content_;
  std::string contentUrl_;
  std::string contentDir_;
  int reloads_ = 0;
  pid_t gameServerPid_ = -1;
  std::string gameServer_;
  std::unique_ptr<http::HttpClient> client_;
  engine::Engine* engine_ = nullptr;
  std::vector<engine::FrameHookId> hooks_;
  bool terminal_ = false;
  int lastDecile_ = 0;
  int64_t progressTotal_ = 0;  // the total of the download the progress lines are about
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point attached_;
  std::optional<double> secondsToStart_;
  std::optional<double> rollbackSeconds_;  // failure seen -> the good version's Start (same run)
  bool moduleStarted_ = false;
  bool runToScreenshot_ = false;
  std::optional<UpdateOutcome> outcome_;
};

}  // namespace hotshell::app
