// reload_bench: how long --watch takes from a new build of the sample module being written into
// the content directory (a new version folder, then the version file, as hotshell-pack does) to
// the new module's Start, in a player whose frames are paced in real time. Prints min / median /
// max over the runs (--runs N, default 20).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/player.h"
#include "shell/client_app.h"
#include "shell/update_module_verifier.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  int runs = 20;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const fs::path work = fs::temp_directory_path() / ("reload_bench_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(HOTSHELL_CONTENT_DIR, work / "content", fs::copy_options::recursive);
  fs::create_directories(work / "assets" / "Config");
  std::ofstream(work / "assets" / "Config" / "game.xml")
      << "<game><methods><method name=\"mira_trail\" version=\"1.0\"/></methods></game>\n";
  const fs::path serverDir = work / "content" / "mira_trail" / "1.0" / "method" / "Android";
  std::ifstream in(serverDir / "1" / "mira_trail.bytes", std::ios::binary);
  const std::vector<uint8_t> module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string sha = hotshell::UpdateModuleVerifier::Sha256Hex(module);

  hotshell::app::PlayerOptions options;
  options.content = (work / "content").string();
  options.module = "mira_trail";
  options.assetsDir = (work / "assets").string();
  options.dataDir = (work / "data").string();
  options.watch = true;
  hotshell::app::Player player(options);
  player.Setup();
  player.Start();
  const hotshell::ClientApp* running = nullptr;
  auto runUntilNewStart = [&](Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      player.engine().Run(1, 0);
      const hotshell::ClientApp* app = hotshell::ClientApp::Singleton();
      if (app != nullptr && app != running && app->started()) {
        running = app;
        return true;
      }
    }
    return false;
  };
  if (!runUntilNewStart(std::chrono::seconds(20))) {
    std::fprintf(stderr, "reload_bench: the sample module did not start\n");
    return 1;
  }
  player.engine().Run(30, 0);  // the watcher has seen the first version file

  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    const std::string version = std::to_string(run + 2);
    const auto start = Clock::now();
    fs::create_directories(serverDir / version);
    fs::copy_file(serverDir / "1" / "mira_trail.bytes", serverDir / version / "mira_trail.bytes");
    std::ofstream(serverDir / "methodversion.xml")
        << "<methodversion><version methodVersion=\"" << version << "\" sha256=\"" << sha << "\"/></methodversion>";
    if (!runUntilNewStart(std::chrono::seconds(10))) {
      std::fprintf(stderr, "reload_bench: reload %d did not start the new module\n", run);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    player.engine().Run(10, 0);
  }
  player.Cleanup();
  fs::remove_all(work);
  std::sort(ms.begin(), ms.end());
  std::printf("reload of the sample module, new version written -> new Start, %d runs: min %.1f ms, median %.1f ms, "
              "max %.1f ms\n",
              runs, ms.front(), ms[ms.size() / 2], ms.back());
  return 0;
}
