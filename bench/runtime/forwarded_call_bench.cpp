// One forwarded lifecycle call (the HotFixAbsClass adaptor's Update) beside the raw runtime
// paths to the same script method and a C++ virtual call, all in one run; and one frame in which
// 10,000 script objects receive Update. Counters: managed heap bytes and C++ allocations per call.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>
#include <mono/metadata/mono-gc.h>

#include "hotfix/hot_fix_abs_class_adapter.h"
#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"

namespace {

std::atomic<long> g_news{0};

}  // namespace

void* operator new(std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace hotshell {
namespace {

using runtime::ScriptDomain;

struct Fixture {
  std::shared_ptr<ScriptDomain> domain;
  std::vector<std::unique_ptr<HotFixAbsClass>> objects;
  HotFixAbsClassFactory factory;

  Fixture() {
    runtime::ScriptRuntime::Init();
    domain = ScriptDomain::Create("bench");
    domain->LoadAssemblyFile(HOTSHELL_BENCH_SHELL_API, runtime::AssemblyRole::kApi);
    domain->LoadAssemblyFile(HOTSHELL_BENCH_MODULE, runtime::AssemblyRole::kScript);
    factory = MakeHotFixAbsClassFactory(domain);
  }
  HotFixAbsClass& First() {
    if (objects.empty()) objects.push_back(factory("bench_mod.Ticker"));
    return *objects.front();
  }
  MonoObject* FirstObject() { return static_cast<HotFixAbsClassAdapter::Adaptor&>(First()).Instance(); }
  runtime::ScriptMethod Update() { return domain->FindType("bench_mod.Ticker").FindMethod("Update", 0); }
};

Fixture& F() {
  static Fixture* f = new Fixture();
  return *f;
}

// Managed heap and C++ allocations per iteration, measured around the timed loop.
class AllocationCounters {
 public:
  explicit AllocationCounters(benchmark::State& state) : state_(state) {
    heap_ = mono_gc_get_used_size();
    news_ = g_news.load();
  }
  ~AllocationCounters() {
    double n = static_cast<double>(state_.iterations());
    state_.counters["heap_B_per_call"] = static_cast<double>(mono_gc_get_used_size() - heap_) / n;
    state_.counters["news_per_call"] = static_cast<double>(g_news.load() - news_) / n;
  }

 private:
  benchmark::State& state_;
  int64_t heap_;
  long news_;
};

struct NativeTicker {
  virtual ~NativeTicker() = default;
  virtual void Update() { ++frames; }
  int frames = 0;
};

void BM_CppVirtualCall(benchmark::State& state) {
  std::unique_ptr<NativeTicker> t = std::make_unique<NativeTicker>();
  NativeTicker* volatile p = t.get();
  for (auto _ : state) p->Update();
  benchmark::DoNotOptimize(t->frames);
}
BENCHMARK(BM_CppVirtualCall);

void BM_RuntimeInvoke(benchmark::State& state) {
  MonoObject* obj = F().FirstObject();
  MonoMethod* m = F().Update().Raw();
  AllocationCounters counters(state);
  for (auto _ : state) {
    MonoObject* exc = nullptr;
    mono_runtime_invoke(m, obj, nullptr, &exc);
    benchmark::DoNotOptimize(exc);
  }
}
BENCHMARK(BM_RuntimeInvoke);

void BM_UnmanagedThunk(benchmark::State& state) {
  MonoObject* obj = F().FirstObject();
  using Fn = void (*)(MonoObject*, MonoException**);
  auto fn = reinterpret_cast<Fn>(mono_method_get_unmanaged_thunk(F().Update().Raw()));
  AllocationCounters counters(state);
  for (auto _ : state) {
    MonoException* exc = nullptr;
    fn(obj, &exc);
    benchmark::DoNotOptimize(exc);
  }
}
BENCHMARK(BM_UnmanagedThunk);

void BM_GcHandleTarget(benchmark::State& state) {
  runtime::ScriptObject held(F().FirstObject());
  for (auto _ : state) benchmark::DoNotOptimize(held.Get());
}
BENCHMARK(BM_GcHandleTarget);

void BM_MethodThunk(benchmark::State& state) {
  MonoObject* obj = F().FirstObject();
  runtime::MethodThunk<void()> thunk(F().domain->Raw(), F().Update());
  for (auto _ : state) thunk(obj);
}
BENCHMARK(BM_MethodThunk);

void BM_ForwardedUpdate(benchmark::State& state) {
  HotFixAbsClass& adaptor = F().First();
  adaptor.Update();  // first call looks the method up
  AllocationCounters counters(state);
  for (auto _ : state) adaptor.Update();
}
BENCHMARK(BM_ForwardedUpdate);

void BM_FrameOf10000Updates(benchmark::State& state) {
  auto& objects = F().objects;
  while (objects.size() < 10000) objects.push_back(F().factory("bench_mod.Ticker"));
  for (auto& o : objects) o->Update();
  AllocationCounters counters(state);
  for (auto _ : state) {
    for (auto& o : objects) o->Update();
  }
}
BENCHMARK(BM_FrameOf10000Updates)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hotshell

BENCHMARK_MAIN();
