// Downloads one 256 MiB file from the content server (its own process, on loopback), with
// DownLoadManager (streamed through temp/ in 64 KiB fragments, then read whole, as the update
// flow does) and with `curl -s -o FILE` in the same run. Reported: bytes per second of each, and
// for ours the growth of this process's peak resident memory in units of the file's size (the
// whole body in memory at the end is 1.0; what streaming held on top of it is the rest).
//
//   build/.../bench/http/download_bench [--size_mib=N]
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine/app_paths.h"
#include "platform/http/http_client.h"
#include "shell/down_load_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

size_t g_size = 256u << 20;

struct Setup {
  fs::path dir;
  pid_t server = 0;
  std::string url;
  Setup() {
    dir = fs::temp_directory_path() / ("download_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / "root" / "m");
    fs::create_directories(dir / "data");
    std::ofstream out(dir / "root" / "m" / "big.bin", std::ios::binary);
    std::mt19937_64 rng(1);
    std::vector<uint64_t> block(1 << 17);
    for (size_t written = 0; written < g_size; written += block.size() * 8) {
      for (auto& v : block) v = rng();
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(std::min(g_size - written, block.size() * 8)));
    }
    out.close();
    hotshell::engine::AppPaths::SetPersistentDataPath((dir / "data").string());
    // The server prints "serving DIR at URL" once it listens.
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    std::string root = (dir / "root").string();
    char* argv[] = {const_cast<char*>(HOTSHELL_CONTENT_SERVER), root.data(), nullptr};
    if (posix_spawn(&server, HOTSHELL_CONTENT_SERVER, &actions, nullptr, argv, environ) != 0) std::abort();
    ::close(pipe_fds[1]);
    std::string line;
    char c;
    while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(pipe_fds[0]);
    url = line.substr(line.rfind(' ') + 1) + "/m/big.bin";
  }
  ~Setup() {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    fs::remove_all(dir);
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

long PeakRssKiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

void BM_DownLoadManager(benchmark::State& state) {
  Setup& s = Shared();
  hotshell::http::HttpClient client;
  hotshell::DownLoadManager manager;
  const long rss_before = PeakRssKiB();
  for (auto _ : state) {
    bool done = false;
    size_t got = 0;
    manager.HttpDownLoad(
        s.url, [&](const std::string&, const std::vector<uint8_t>& bytes) { got = bytes.size(), done = true; },
        [&](const std::string&) { done = true; }, nullptr, "", false);
    client.RunUntil([&] { return done; }, 600s);
    if (got != g_size) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_size));
  state.counters["rss_growth_over_file"] =
      static_cast<double>(PeakRssKiB() - rss_before) * 1024.0 / static_cast<double>(g_size);
}

void BM_CurlToFile(benchmark::State& state) {
  Setup& s = Shared();
  const std::string out = (s.dir / "curl.out").string();
  const std::string cmd = "curl -s -o '" + out + "' '" + s.url + "'";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0 || fs::file_size(out) != g_size) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_size));
}

BENCHMARK(BM_CurlToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DownLoadManager)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--size_mib=", 0) == 0) g_size = std::stoul(a.substr(11)) << 20;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
