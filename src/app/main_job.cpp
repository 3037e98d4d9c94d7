#include "app/main_job.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "build_config.h"
#include "app/plugin_loader.h"
#include "content-server/content_plugin.h"
#include "platform/engine/console.h"
#include "platform/host/host_call.h"
#include "shell/client_app.h"

extern char** environ;

namespace hotshell::app {
namespace {

namespace fs = std::filesystem;

constexpr double kDemoSeconds = 15;
constexpr char kDemoModule[] = "mira_trail";

std::atomic<int> g_errorLines{0};

void CountErrors(std::string_view, std::string_view, engine::LogType type) {
  if (type == engine::LogType::Error || type == engine::LogType::Exception || type == engine::LogType::Assert) {
    g_errorLines.fetch_add(1, std::memory_order_relaxed);
  }
}

[[gnu::hot]] void PollClient(void* client) { static_cast<http::HttpClient*>(client)->Poll(); }

bool IsUrl(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

// A port on 127.0.0.1 that is free right now (the child binds it a moment later).
int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket for a free port");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  if (port <= 0) throw std::runtime_error("no free loopback port");
  return port;
}

bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::close(fd);
  return ok;
}

std::string GameServerProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  for (const fs::path& candidate : {self.parent_path() / "hotshell-game-server",
                                    fs::path(build::kBinaryDir) / "tools" / "game-server" / "hotshell-game-server"}) {
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  throw std::runtime_error("hotshell-game-server not found beside the player or in the build tree");
}

std::string Kilobytes(int64_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.1f KiB", static_cast<double>(bytes) / 1024.0);
  return buf;
}

// The value of `key` in a host call; "" when the call has no such pair.
std::string CallValue(const host::HostCall& call, const std::string& key) {
  for (const auto& [k, v] : call.args) {
    if (k == key) return v;
  }
  return "";
}

}  // namespace

MainJob::MainJob(PlayerOptions& options)
    : terminal_(::isatty(STDOUT_FILENO) != 0), runToScreenshot_(!options.screenshot.empty()) {
  if (options.demo) {
    if (options.module.empty()) options.module = kDemoModule;
    if (options.content.empty()) options.content = std::string(build::kBinaryDir) + "/content";
    if (options.gameServer.empty()) options.gameServer = "embedded";
    if (options.seconds <= 0 && options.frames <= 0) options.seconds = kDemoSeconds;
    if (options.assetsDir.empty()) options.assetsDir = std::string(build::kBinaryDir) + "/demo/StreamingAssets";
    if (options.dataDir.empty()) {
      // A fresh data directory inside the build tree, so every demo shows the download.
      const fs::path data = fs::path(build::kBinaryDir) / "demo" / "data";
      fs::remove_all(data);
      options.dataDir = data.string();
    }
  }
  if (!options.content.empty()) {
    if (IsUrl(options.content)) {
      contentUrl_ = options.content;
    } else {
      if (!fs::is_directory(options.content)) {
        throw std::runtime_error("--content " + options.content + " is neither a URL nor a directory");
      }
      contentDir_ = options.content;
      static const auto start = reinterpret_cast<tools::StartContentServerFn>(OpenPluginEntry(
          tools::kContentPluginFile, tools::kContentPluginEntry, "content server library"));
      content_.reset(start(options.content));
      contentUrl_ = content_->BaseUrl();
    }
    options.hostAnswers["GetResourceUrl"] = contentUrl_;
  }
  if (options.gameServer == "embedded") {
    StartGameServer();
  } else {
    gameServer_ = options.gameServer;
  }
  if (!gameServer_.empty()) options.hostAnswers["GetGameServer"] = gameServer_;
}

MainJob::~MainJob() {
  Detach();
  client_.reset();
  content_.reset();
  if (gameServerPid_ > 0) {
    ::kill(gameServerPid_, SIGTERM);
    ::waitpid(gameServerPid_, nullptr, 0);
  }
}

void MainJob::StartGameServer() {
  const int port = FreeLoopbackPort();
  const std::string program = GameServerProgram();
  const std::string portText = std::to_string(port);
  std::vector<std::string> args = {program, "--port", portText, "--quiet", "--push-interval-ms", "3000"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&gameServerPid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    gameServerPid_ = -1;
    throw std::runtime_error("cannot start " + program);
  }
  // Bounded wait for the listener: 100 tries, 20 ms apart.
  for (int i = 0; i < 100; ++i) {
    if (Accepts(port)) {
      gameServer_ = "127.0.0.1:" + portText;
      std::printf("[demo] game server on %s\n", gameServer_.c_str());
      return;
    }
    ::poll(nullptr, 0, 20);
  }
  throw std::runtime_error("the embedded game server did not start listening");
}

void MainJob::Attach(engine::Engine& engine) {
  engine_ = &engine;
  attached_ = std::chrono::steady_clock::now();
  client_ = std::make_unique<http::HttpClient>();
  // The threaded event sees every message, the main thread's included.
  engine::Console::ThreadedMessages().Add(&CountErrors);
  hooks_.push_back(engine.AddFrameHook(engine::FrameStage::Input, &PollClient, client_.get()));
  engine.SetFrameWait([this](double seconds) { WaitBetweenFrames(seconds); });
  hooks_.push_back(engine.AddFrameHook(engine::FrameStage::EndOfFrame, [this] { OnEndOfFrame(); }));
  if (!contentUrl_.empty()) std::printf("[demo] content from %s\n", contentUrl_.c_str());
}

void MainJob::Detach() {
  if (!engine_) return;
  for (auto id : hooks_) engine_->RemoveFrameHook(id);
  hooks_.clear();
  engine_->SetFrameWait(nullptr);
  engine::Console::ThreadedMessages().Remove(&CountErrors);
  engine_ = nullptr;
}

[[gnu::hot]] void MainJob::WaitBetweenFrames(double seconds) {
  // The frame loop's own clock (a steady clock here), which reads the time without a library call.
  const engine::Clock& clock = engine_->clock();
  const double deadline = clock.Now() + seconds;
  for (;;) {
    const double left = deadline - clock.Now();
    if (left <= 0) return;
    if (client_->InFlight() == 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(left));
      return;
    }
    // Wakes when a socket is ready or a callback is due; the answer's callbacks run at once, and
    // a step they leave for the next frame (a scene load) starts it.
    client_->Wait(std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(left)));
    client_->Poll();
    if (engine_->NextFrameDue()) return;
  }
}

[[gnu::hot]] void MainJob::OnEndOfFrame() {
  if (!secondsToStart_ && engine_->scenes().activeSceneName() == "Start") {
    secondsToStart_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - attached_).count();
  }
  // A rollback in this run: from the failure the trial saw to the good version's Start.
  if (outcome_ && outcome_->failedAt && !rollbackSeconds_ && ClientApp::Singleton() != nullptr &&
      ClientApp::Singleton()->started()) {
    rollbackSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - *outcome_->failedAt).count();
  }
  // The module ends its run with MethodManager.OnExitMethod, which destroys the root component.
  if (ClientApp::Singleton() != nullptr) moduleStarted_ = true;
  if (moduleStarted_ && ClientApp::Singleton() == nullptr && !runToScreenshot_) engine_->RequestQuit();
}

void MainJob::OnModuleReloading() {
  moduleStarted_ = false;
  ++reloads_;
}

void MainJob::OnModuleProgress(int64_t downloaded, int64_t total) {
  if (total <= 0) return;
  // Another total is another download: the next form of the module after one that failed.
  if (total != progressTotal_) {
    progressTotal_ = total;
    lastDecile_ = 0;
  }
  const int percent = static_cast<int>(downloaded * 100 / total);
  if (terminal_) {
    const int width = 30;
    const int filled = percent * width / 100;
    std::printf("\r[%.*s%*s] %3d%% %s / %s", filled, "##############################", width - filled, "", percent,
                Kilobytes(downloaded).c_str(), Kilobytes(total).c_str());
    if (percent >= 100) std::printf("\n");
    progressShown_ = percent < 100;
  } else if (percent / 10 > lastDecile_) {
    // One line each time the download crosses a further tenth.
    lastDecile_ = percent / 10;
    std::printf("module download %d%% (%s of %s)\n", lastDecile_ * 10, Kilobytes(downloaded).c_str(),
                Kilobytes(total).c_str());
  }
  std::fflush(stdout);
}

void MainJob::OnUpdateFinished(const UpdateOutcome& outcome) {
  if (progressShown_) std::printf("\n");
  progressShown_ = false;
  outcome_ = outcome;
}

std::string MainJob::Summary(const host::DesktopHost* host) const {
  std::ostringstream out;
  out << "---- summary ----\n";
  if (!outcome_) {
    out << "module:     (no update ran)\n";
  } else if (!outcome_->succeeded) {
    out << "module:     " << outcome_->module << " failed: " << outcome_->reason << "\n";
  } else {
    out << "module:     " << outcome_->module << " version " << outcome_->version << "\n";
    out << "source:     "
        << (outcome_->source == UpdateOutcome::Source::kDownloaded ? "downloaded" : "stored (no download)");
    if (!outcome_->reason.empty()) out << ", after " << outcome_->reason;
    out << "\n";
  }
  if (secondsToStart_) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.3f s", *secondsToStart_);
    out << "to Start:   " << buf << "\n";
  } else {
    out << "to Start:   (not reached)\n";
  }
  if (outcome_ && !outcome_->rolledBackFrom.empty()) {
    out << "rollback:   from " << outcome_->rolledBackFrom << " to " << outcome_->version << " ("
        << outcome_->rollbackReason << ")";
    if (!outcome_->rollbackTold) out << ", as before";
    if (rollbackSeconds_) {
      char buf[48];
      std::snprintf(buf, sizeof(buf), "%.1f ms", *rollbackSeconds_ * 1000);
      out << ", failure to Start " << buf;
    }
    out << "\n";
  }
  if (outcome_ && !outcome_->form.empty()) {
    out << "download:   " << outcome_->form << ", " << outcome_->downloadedBytes << " bytes\n";
  }
  int failures = 0;
  std::string sent = "?", received = "?";
  if (host) {
    for (const auto& message : host->Calls()) {
      const std::optional<host::HostCall> call = host::HostCall::Parse(message);
      if (!call) continue;
      if (call->funName == "OnUnityError" || call->funName == "OnUnityInitFailed") ++failures;
      if (call->funName == "OnDemoStats") {
        sent = CallValue(*call, "sent");
        received = CallValue(*call, "received");
      }
    }
  }
  out << "messages:   " << sent << " sent, " << received << " received\n";
  if (reloads_ > 0) out << "reloads:    " << reloads_ << "\n";
  out << "errors:     " << g_errorLines.load() << " error lines, " << failures << " failure calls to the host\n";
  return out.str();
}

}  // namespace hotshell::app
