// Log records per second, on one thread and on four, beside the raw cost of what every record
// needs at least: open + append + close + size check of the same bytes, measured in the same run.
//
//   build/release/bench/logging/log_bench            (or: bench/logging/compare for the ratios)
//
// The log calls run on threads that are not the main thread, so each call appends one record.
// stderr (where errors are echoed) is sent to /dev/null for the run; files go to a temporary
// directory that is removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "logging/log_utils.h"
#include "logging/log_utils_internal.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/log_type.h"

namespace {

using hotshell::LogUtils;
using hotshell::engine::LogType;

std::string g_dir;
const std::string kMessage = "socket receive: frame of 128 bytes for message 2 handled";

// The bytes of one record of kMessage as the log call writes it.
std::string RecordBytes() {
  std::string console = "E/[ClientLog]:" + std::string(hotshell::internal::LogTimeText()) + ":" + kMessage;
  return std::string(hotshell::internal::LogTimeText()) + " [Error] " + console + "\n\n";
}

void BM_RawOpenAppendCloseSize(benchmark::State& state) {
  const std::string path = g_dir + "/raw/Error.log";
  const std::string bytes = RecordBytes();
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (::write(fd, bytes.data(), bytes.size()) < 0) state.SkipWithError("write");
    ::close(fd);
    struct stat st {};
    ::stat(path.c_str(), &st);
    if (st.st_size > LogUtils::kMaxLogFileBytes) ::unlink(path.c_str());  // keep the file small
    benchmark::DoNotOptimize(st.st_size);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LogError(benchmark::State& state) {
  for (auto _ : state) LogUtils::LogError(kMessage);
  state.SetItemsProcessed(state.iterations());
}

void BM_OutPutLog(benchmark::State& state) {
  const std::string console = "E/[ClientLog]:" + std::string(hotshell::internal::LogTimeText()) + ":" + kMessage;
  for (auto _ : state) LogUtils::OutPutLog(console, "", LogType::Error);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RawOpenAppendCloseSize)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LogError)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_OutPutLog)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/hotshell-log-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  g_dir = pattern;
  std::filesystem::create_directories(g_dir + "/raw");
  hotshell::engine::AppPaths::SetPersistentDataPath(g_dir);
  hotshell::internal::ResetLogStateForTesting();
  LogUtils::Init();
  std::fflush(stderr);
  int devnull = ::open("/dev/null", O_WRONLY);
  int saved_stderr = ::dup(2);
  ::dup2(devnull, 2);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  ::dup2(saved_stderr, 2);
  LogUtils::Clear();
  std::filesystem::remove_all(g_dir);
  return 0;
}
