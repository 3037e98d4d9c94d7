// One frame of the engine loop with N objects of one component each (every hook overridden, so
// every stage visits every component), and the dispatcher's enqueue-and-drain round trip.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace {

using hotshell::engine::Component;
using hotshell::engine::Engine;
using hotshell::engine::ManualClock;

struct Busy : Component {
  int64_t n = 0;
  void FixedUpdate() override { ++n; }
  void Update() override { ++n; }
  void LateUpdate() override { ++n; }
  void OnGUI() override { ++n; }
};

void BM_Tick(benchmark::State& state) {
  auto clock = std::make_shared<ManualClock>();
  Engine engine(clock);
  for (int64_t i = 0; i < state.range(0); ++i) engine.CreateObject("o")->AddComponent<Busy>();
  for (auto _ : state) {
    clock->Advance(0.02);  // one fixed step per frame
    engine.Tick();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Tick)->Arg(1)->Arg(100)->Arg(1000);

void BM_DispatcherRoundTrip(benchmark::State& state) {
  Engine engine(std::make_shared<ManualClock>());
  int64_t ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) engine.dispatcher().Enqueue([&ran] { ++ran; });
    engine.dispatcher().Drain();
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_DispatcherRoundTrip);

void BM_TweenDelayedCalls(benchmark::State& state) {
  auto clock = std::make_shared<ManualClock>();
  Engine engine(clock);
  hotshell::engine::Tween::Init(256);
  for (auto _ : state) {
    for (int i = 0; i < 256; ++i) hotshell::engine::Tween::DelayedCall(0, [] {});
    clock->Advance(0.02);
    engine.Tick();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_TweenDelayedCalls);

}  // namespace

BENCHMARK_MAIN();
