// One frame of the engine loop with N objects of one component each (every hook overridden, so
// every stage visits every component), the same with the UI event system hit-testing a moving
// pointer, and the dispatcher's enqueue-and-drain round trip.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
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

// A UI scene for the event system: a screen-space canvas holding `graphics` hit-testable
// graphics in a grid, and the event system.
hotshell::engine::SceneObject* UiScene(hotshell::engine::Engine& engine, int64_t graphics) {
  using namespace hotshell::engine;
  SceneObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  engine.CreateObject("EventSystem")->AddComponent<EventSystem>();
  for (int64_t i = 0; i < graphics; ++i) {
    SceneObject* o = engine.CreateObject("g");
    o->SetParent(canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetSizeDelta({20, 20});
    rt->SetAnchoredPosition({static_cast<float>(i % 40) * 30 + 20, static_cast<float>(i / 40) * 25 + 20});
    o->AddComponent<Graphic>();
  }
  return canvas;
}

// Frames of 0.02 s with the pointer at a new place in each.
void TicksWithAMovingPointer(benchmark::State& state, Engine& engine, ManualClock& clock) {
  int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    engine.input().InjectMouseMove({static_cast<float>(frame % 1200), static_cast<float>(frame % 700)});
    clock.Advance(0.02);
    engine.Tick();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The BM_Tick/N frame with the UI event system on: N busy objects, plus a screen of 50 widgets
// that a pointer moving every frame is hit-tested against. Compare with BM_Tick/N of the same run
// (the target is at most 1.2x).
void BM_SceneFrame(benchmark::State& state) {
  auto clock = std::make_shared<ManualClock>();
  Engine engine(clock);
  for (int64_t i = 0; i < state.range(0); ++i) engine.CreateObject("o")->AddComponent<Busy>();
  UiScene(engine, 50);
  TicksWithAMovingPointer(state, engine, *clock);
}
BENCHMARK(BM_SceneFrame)->Arg(1000);

// For scale: a canvas of N graphics, all hit-tested every frame by a moving pointer, and
// rebuilt-when-dirty by the canvas pass. BM_UiFrame/1000 against BM_Tick/1000 of the same run
// shows what 1,000 UI objects cost beside 1,000 busy components (the target is at most 1.2x).
void BM_UiFrame(benchmark::State& state) {
  auto clock = std::make_shared<ManualClock>();
  Engine engine(clock);
  UiScene(engine, state.range(0));
  TicksWithAMovingPointer(state, engine, *clock);
}
BENCHMARK(BM_UiFrame)->Arg(50)->Arg(1000);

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
