// Calls from the shell into script code, side by side in one run: the forwarded lifecycle call
// (the HotFixAbsClass adaptor's Update, the anchor) beside the raw runtime paths to the same
// script method and a C++ virtual call; shell-held script callbacks (a plain action, the UI action
// convertors, a download-progress action, a predicate); a timer firing into a script lambda; a
// lifecycle hook that the script class does not override; and frames of 10,000 script objects.
// The module is loaded the way the player loads it (MethodManager), so every binding, delegate kind
// and adapter is registered.
//
// Counters per call: managed bytes allocated by the thread (the runtime's exact per-thread count)
// and C++ heap allocations. bench/runtime/compare runs a release build five times and prints the
// min, median and max of each beside the anchor.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_module_fixture.h"
#include "hotfix/convertors.h"
#include "hotfix/hot_fix_abs_class_adapter.h"
#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"
#include "timers/timer_manager.h"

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

using runtime::ScriptDelegate;
using runtime::ScriptDomain;

struct Fixture : bench::BenchModule {
  std::vector<std::unique_ptr<HotFixAbsClass>> objects;
  HotFixAbsClassFactory factory = MakeHotFixAbsClassFactory(domain);

  HotFixAbsClass& First() {
    if (objects.empty()) objects.push_back(factory("bench_mod.Ticker"));
    return *objects.front();
  }
  MonoObject* FirstObject() { return static_cast<HotFixAbsClassAdapter::Adaptor&>(First()).Instance(); }
  runtime::ScriptMethod Update() { return domain->FindType("bench_mod.Ticker").FindMethod("Update", 0); }
  // The result of a static method of bench_mod.Callbacks without arguments.
  MonoObject* Make(const char* method) { return Call(method); }
  ScriptDelegate Delegate(const char* method) { return ScriptDelegate::FromManaged(domain, Make(method)); }
};

Fixture& F() {
  static Fixture* f = new Fixture();
  return *f;
}

// Managed bytes and C++ allocations per iteration, measured around the timed loop.
class AllocationCounters {
 public:
  explicit AllocationCounters(benchmark::State& state) : state_(state) {
    managed_ = Runtime().AllocatedBytesForCurrentThread();
    news_ = g_news.load();
  }
  ~AllocationCounters() {
    double n = static_cast<double>(state_.iterations());
    state_.counters["managed_B_per_call"] =
        static_cast<double>(Runtime().AllocatedBytesForCurrentThread() - managed_) / n;
    state_.counters["news_per_call"] = static_cast<double>(g_news.load() - news_) / n;
  }

 private:
  static runtime::ScriptRuntime& Runtime() { return runtime::ScriptRuntime::Require(); }
  benchmark::State& state_;
  int64_t managed_;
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

// The anchor: one forwarded Update of a script class that overrides it.
void BM_ForwardedUpdate(benchmark::State& state) {
  HotFixAbsClass& adaptor = F().First();
  adaptor.Update();  // first call looks the method up
  AllocationCounters counters(state);
  for (auto _ : state) adaptor.Update();
}
BENCHMARK(BM_ForwardedUpdate);

// A lifecycle hook the script class does not override: Update, LateUpdate and FixedUpdate of a
// class that overrides none of them, per hook.
void BM_AbsentHook(benchmark::State& state) {
  std::unique_ptr<HotFixAbsClass> idle = F().factory("bench_mod.Idle");
  idle->Update();
  AllocationCounters counters(state);
  for (auto _ : state) {
    idle->Update();
    idle->LateUpdate();
    idle->FixedUpdate();
  }
  state.counters["hooks_per_iteration"] = 3;
}
BENCHMARK(BM_AbsentHook);

// A script Action held by the shell as a std::function (what every stored callback is).
void BM_ScriptAction(benchmark::State& state) {
  auto action = F().Delegate("MakeAction").AsFunction<void()>();
  action();
  AllocationCounters counters(state);
  for (auto _ : state) action();
}
BENCHMARK(BM_ScriptAction);

// UI events: a script lambda through its convertor (C7, and C11 with an int).
void BM_UIActionConvertor(benchmark::State& state) {
  auto action = F().domain->Convert<UIActionCallback>(F().Make("MakeUIAction"));
  action();
  AllocationCounters counters(state);
  for (auto _ : state) action();
}
BENCHMARK(BM_UIActionConvertor);

void BM_UIActionIntConvertor(benchmark::State& state) {
  auto action = F().domain->Convert<UIActionIntCallback>(F().Make("MakeUIActionInt"));
  action(1);
  AllocationCounters counters(state);
  for (auto _ : state) action(1);
}
BENCHMARK(BM_UIActionIntConvertor);

// Download progress: an action of two 64-bit counts.
void BM_ProgressCallback(benchmark::State& state) {
  auto progress = F().Delegate("MakeProgress").AsFunction<void(int64_t, int64_t)>();
  progress(1, 2);
  AllocationCounters counters(state);
  for (auto _ : state) progress(1, 2);
}
BENCHMARK(BM_ProgressCallback);

// A predicate over script objects (C14), with a boolean result.
void BM_ObjectPredicate(benchmark::State& state) {
  auto predicate = F().domain->Convert<ScriptObjectPredicate>(F().Make("MakeObjectPredicate"));
  MonoObject* obj = F().FirstObject();
  AllocationCounters counters(state);
  for (auto _ : state) benchmark::DoNotOptimize(predicate(obj));
}
BENCHMARK(BM_ObjectPredicate);

// A timer firing into a script lambda: one real-time line that ticks each second, and one second
// per iteration; the time includes the manager's walk and the line's step.
void BM_TimerFire(benchmark::State& state) {
  TimerManager& manager = *TimerManager::Singleton();
  manager.ClearLines();
  F().Make("RegisterTicking");
  manager.Update();
  AllocationCounters counters(state);
  for (auto _ : state) {
    F().clock->Advance(1.0);
    manager.Update();
  }
  manager.ClearLines();
}
BENCHMARK(BM_TimerFire)->Iterations(1000000);

// Frames in which every object gets its per-frame hooks (Update, LateUpdate, FixedUpdate), after
// one untimed frame that looks the hooks up.
void RunFrames(benchmark::State& state, const std::vector<std::unique_ptr<HotFixAbsClass>>& objects) {
  auto frame = [&] {
    for (auto& o : objects) {
      o->Update();
      o->LateUpdate();
      o->FixedUpdate();
    }
  };
  frame();
  AllocationCounters counters(state);
  for (auto _ : state) frame();
}

// One frame of 10,000 script objects that override Update: Update, LateUpdate and FixedUpdate.
void BM_FrameOf10000Updates(benchmark::State& state) {
  auto& objects = F().objects;
  while (objects.size() < 10000) objects.push_back(F().factory("bench_mod.Ticker"));
  RunFrames(state, objects);
}
BENCHMARK(BM_FrameOf10000Updates)->Unit(benchmark::kMicrosecond);

// The same frame when half of the objects override nothing.
void BM_FrameOf10000HalfIdle(benchmark::State& state) {
  std::vector<std::unique_ptr<HotFixAbsClass>> objects;
  for (int i = 0; i < 10000; ++i) objects.push_back(F().factory(i % 2 ? "bench_mod.Idle" : "bench_mod.Ticker"));
  RunFrames(state, objects);
}
BENCHMARK(BM_FrameOf10000HalfIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hotshell

BENCHMARK_MAIN();
