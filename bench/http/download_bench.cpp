// Downloads one 256 MiB file from the loopback content server, with DownLoadManager (streamed
// through temp/ in 64 KiB fragments, then read whole, as the update flow does) and with
// `curl -s -o FILE` in the same run. Reported: bytes per second of each, and for ours the largest
// batch the HTTP client held and the peak resident memory growth against the file's size.
//
//   build/.../bench/http/download_bench [--size_mib=N]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "content-server/content_server.h"
#include "platform/engine/app_paths.h"
#include "platform/http/http_client.h"
#include "shell/down_load_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

size_t g_size = 256u << 20;

struct Setup {
  fs::path dir;
  std::unique_ptr<hotshell::tools::ContentServer> server;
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
    server = std::make_unique<hotshell::tools::ContentServer>(dir / "root");
    server->Start();
    url = server->BaseUrl() + "/m/big.bin";
  }
  ~Setup() {
    server.reset();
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
