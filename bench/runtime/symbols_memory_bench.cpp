// symbols_memory_bench: what a module's debug symbols cost the process once its domain is gone.
// Loads the bench module into a new domain, with and without its symbols (loaded from memory),
// runs one of its methods and unloads the domain, for --cycles N rounds each (default 400), and
// prints the growth of the C heap per round (after a warm-up). A copy of the symbols kept per
// load would show as at least the symbol file's size per round. Release builds only give real
// figures (the sanitizers keep freed memory in quarantine).
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace hotshell::runtime;
  int cycles = 400;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--cycles") == 0) cycles = std::max(60, std::atoi(argv[i + 1]));
  }
  const std::vector<uint8_t> image = ReadAll(HOTSHELL_BENCH_MODULE);
  const std::vector<uint8_t> symbols = ReadAll(std::string(HOTSHELL_BENCH_MODULE) + ".mdb");
  if (image.empty() || symbols.empty()) {
    std::fprintf(stderr, "bench module or its symbols missing\n");
    return 1;
  }
  ScriptRuntime::Init(RuntimeOptions{});
  const std::vector<uint8_t> api = ReadAll(HOTSHELL_SHELL_API);
  constexpr int kWarmUp = 50;
  for (const bool withSymbols : {false, true}) {
    size_t before = 0;
    for (int i = 0; i < cycles; ++i) {
      if (i == kWarmUp) before = mallinfo2().uordblks;
      auto domain = ScriptDomain::Create("bench");
      domain->LoadAssembly(api, "ShellApi.dll", AssemblyRole::kApi);
      domain->LoadAssembly(image, "bench_mod.dll", AssemblyRole::kScript,
                           withSymbols ? std::span<const uint8_t>(symbols) : std::span<const uint8_t>());
      ScriptMethod method = domain->FindType("bench_mod.Callbacks").FindMethod("AllocateNothing", 0);
      if (!method) {
        std::fprintf(stderr, "bench_mod.Callbacks.AllocateNothing missing\n");
        return 1;
      }
      domain->Invoke(method, nullptr, nullptr);
    }
    const double perCycle = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before)) / (cycles - kWarmUp);
    std::printf("%-16s heap growth per load and unload: %7.1f bytes (symbols: %zu bytes)\n",
                withSymbols ? "with symbols" : "without symbols", perCycle, symbols.size());
  }
  return 0;
}
