// Patch and compressed module downloads, for a one-method change of the sample module and of a
// generated module of about 4 MiB (two real assemblies each, built from the same source with one
// method body changed): what hotshell-pack makes of version 2 (the compressed module, the patch
// from version 1) and what the update flow pays to turn each back into the module.
//
// Before the benchmarks it prints one line per module: sizes (and their share of the module),
// the time hotshell-pack spends making them, and the peak memory of each decode in units of the
// module's size: the codec's own (its allocations, counted through libzstd's custom allocator,
// plus the output buffer; for a small module mostly the decoder's fixed context) and with the
// inputs (reference and downloaded file) added.
// The benchmarks time ApplyPatch and Decompress; run them five times with bench/update/compare.
//
//   build/release/bench/update/module_codec_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "util/module_codec.h"

namespace {

namespace codec = hotshell::module_codec;
using codec::Bytes;

Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "module_codec_bench: cannot read %s\n", path);
    std::exit(1);
  }
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Case {
  const char* name;
  Bytes v1, v2, patch, compressed;
};

double Percent(size_t part, size_t whole) { return 100.0 * static_cast<double>(part) / static_cast<double>(whole); }

template <typename F>
double Milliseconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Decodes once, checks the result and returns the peak memory: the codec's own in KiB, then the
// codec's own and with the inputs in units of the module's size.
struct Peak {
  double ownKiB, own, withInputs;
};
Peak PeakUse(const Case& c, bool patch) {
  std::string error;
  codec::DecodeMemory memory;
  const auto out = patch ? codec::ApplyPatch(c.v1, c.patch, c.v2.size(), error, &memory)
                         : codec::Decompress(c.compressed, c.v2.size(), error, &memory);
  if (!out || *out != c.v2) {
    std::fprintf(stderr, "module_codec_bench: %s %s does not rebuild version 2: %s\n", c.name,
                 patch ? "patch" : "compressed module", error.c_str());
    std::exit(1);
  }
  const double own = static_cast<double>(memory.codecPeakBytes + memory.outputBytes);
  const double inputs = static_cast<double>(patch ? c.v1.size() + c.patch.size() : c.compressed.size());
  const double module = static_cast<double>(c.v2.size());
  return {own / 1024, own / module, (own + inputs) / module};
}

Case Make(const char* name, const char* v1, const char* v2) {
  Case c{name, ReadFile(v1), ReadFile(v2), {}, {}};
  const double patchMs = Milliseconds([&] { c.patch = codec::MakePatch(c.v1, c.v2); });
  const double compressMs = Milliseconds([&] { c.compressed = codec::Compress(c.v2); });
  const Peak patch = PeakUse(c, true);
  const Peak zst = PeakUse(c, false);
  std::printf("%-7s module %zu bytes | patch %zu bytes (%.2f %%, made in %.0f ms), peak %.0f KiB = %.2fx (%.2fx with"
              " inputs) | compressed %zu bytes (%.1f %%, made in %.0f ms), peak %.0f KiB = %.2fx (%.2fx with input)\n",
              name, c.v2.size(), c.patch.size(), Percent(c.patch.size(), c.v2.size()), patchMs, patch.ownKiB, patch.own,
              patch.withInputs, c.compressed.size(), Percent(c.compressed.size(), c.v2.size()), compressMs, zst.ownKiB,
              zst.own, zst.withInputs);
  return c;
}

void ApplyPatch(benchmark::State& state, const Case* c) {
  std::string error;
  for (auto _ : state) {
    auto out = codec::ApplyPatch(c->v1, c->patch, c->v2.size(), error);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->v2.size()));
}

void Decompress(benchmark::State& state, const Case* c) {
  std::string error;
  for (auto _ : state) {
    auto out = codec::Decompress(c->compressed, c->v2.size(), error);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->v2.size()));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("targets: patch at most 3 %% and compressed at most 50 %% of the module; applying and decompressing "
              "4 MiB at most 10 ms each, peak at most 3x the module\n");
  static const Case cases[] = {Make("sample", HOTSHELL_SAMPLE_V1, HOTSHELL_SAMPLE_V2),
                               Make("4MiB", HOTSHELL_BIG_V1, HOTSHELL_BIG_V2)};
  std::fflush(stdout);
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((std::string("BM_ApplyPatch/") + c.name).c_str(), ApplyPatch, &c)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_Decompress/") + c.name).c_str(), Decompress, &c)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
