// hotshell-player: setup, start, run and cleanup of the shell with a host stand-in.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/player.h"
#include "hotfix/script_watchdog.h"
#include "platform/http/curl_library.h"

namespace {

std::atomic<hotshell::engine::Engine*> g_running{nullptr};

// Ends the run after the current frame (the engine's quit flag is a lock-free atomic); the
// watchdog ends script code that does not return, and the process if it still runs after 2 s.
extern "C" void OnInterrupt(int signal) {
  hotshell::ScriptWatchdog::RequestStop(signal);
  if (auto* engine = g_running.load()) engine->RequestQuit();
}

// Ends the process once the run has cleaned up (or failed to set up): log records are written as
// they are made and the servers are stopped by then. Static destruction is skipped on purpose: it
// would only take the libraries' tables apart (about 1.5 ms of every run), and it must not run
// while libcurl may still be loading on its own thread (its libraries' constructors would race
// the teardown of the ones they use: a crash at exit after a failed setup).
[[noreturn]] void EndProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build of the player runs the runtime, which handles its own SIGSEGV (null references
// in script code) and keeps its memory for the life of the process: without these defaults every
// run would end in a leak report and exit 1. ASAN_OPTIONS still overrides them.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = hotshell::app::ParsePlayerOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "hotshell-player: %s (see --help)\n", error.c_str());
    return hotshell::app::kExitBadOptions;
  }
  if (options->help) {
    std::fputs(hotshell::app::PlayerUsage().c_str(), stdout);
    return hotshell::app::kExitOk;
  }
  // libcurl loads on its own thread while the runtime starts; the first HTTP call waits for it.
  hotshell::http::PreloadCurl();
  try {
    hotshell::app::Player player(std::move(*options));
    player.Setup();
    g_running.store(&player.engine());
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    player.Start();
    player.RunLoop();
    g_running.store(nullptr);
    player.Cleanup();
    int code = player.ExitCode();
    if (int signal = hotshell::ScriptWatchdog::StopSignal()) code = 128 + signal;
    EndProcess(code);
  } catch (const hotshell::app::OptionError& e) {
    // Options that only fail together (found at setup) are bad options too.
    g_running.store(nullptr);
    std::fprintf(stderr, "hotshell-player: %s (see --help)\n", e.what());
    EndProcess(hotshell::app::kExitBadOptions);
  } catch (const std::exception& e) {
    g_running.store(nullptr);
    std::fprintf(stderr, "hotshell-player: %s\n", e.what());
    EndProcess(hotshell::app::kExitFailed);
  }
}
