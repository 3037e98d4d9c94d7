// Per-frame cost of the widgets, against the budget of 0.1 ms each (a 16 ms frame must not
// notice them):
//   - mesh generation of a 1,000-segment ring (and disc) by CircleImage;
//   - one GUI frame of the open on-screen console holding 100 entries (ImGui frame included),
//     with Latin lines and with Chinese lines.
//
//   cmake --preset release -B build/release -DHOTSHELL_DEVELOPMENT_BUILD=ON   (the console keeps
//   entries only in development builds), then build/release/bench/ui/ui_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/gui_context.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/circle_image.h"
#include "ui/show_log.h"

namespace {

using namespace hotshell;

struct Scene {
  Scene() : clock(std::make_shared<engine::ManualClock>()), engine(clock) {
    engine::MainThread::Bind();
    canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine.Tick();
  }
  std::shared_ptr<engine::ManualClock> clock;
  engine::Engine engine;
  engine::SceneObject* canvas;
};

void CircleMesh(benchmark::State& state, bool fill) {
  Scene scene;
  engine::SceneObject* o = scene.engine.CreateObject("circle");
  o->SetParent(scene.canvas);
  o->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 400});
  auto* circle = o->AddComponent<CircleImage>();
  circle->fill = fill;
  circle->thickness = 20;
  circle->segements = 1000;
  for (auto _ : state) {
    circle->SetVerticesDirty();
    circle->Rebuild();
    benchmark::DoNotOptimize(circle->mesh().currentVertCount());
  }
  state.counters["vertices"] = circle->mesh().currentVertCount();
}

void BM_RingMesh1000(benchmark::State& state) { CircleMesh(state, false); }
void BM_DiscMesh1000(benchmark::State& state) { CircleMesh(state, true); }

// `line(i)` is the text of entry i.
template <typename Line>
void ConsoleFrame(benchmark::State& state, Line line) {
  Scene scene;
  auto* console = scene.engine.CreateObject("console")->AddComponent<ShowLog>();
  console->_ClearLogs();
  for (int i = 0; i < ShowLog::maxLogCount; ++i) {
    ShowLog::AddLogInConsole({static_cast<engine::LogType>(i % 5), line(i)});
  }
  if (ShowLog::logCount() != ShowLog::maxLogCount) {
    state.SkipWithError("the console keeps entries only in a development build "
                        "(configure with -DHOTSHELL_DEVELOPMENT_BUILD=ON)");
    return;
  }
  console->m_IsShowLog = true;
  engine::GuiContext& gui = engine::GuiContext::For(scene.engine);
  for (auto _ : state) {
    gui.BeginFrame();
    console->OnGUI();
    gui.EndFrame();
    benchmark::DoNotOptimize(gui.drawData());
  }
  state.counters["labels"] = ShowLog::logCount();
}

void BM_ConsoleFrame100(benchmark::State& state) {
  ConsoleFrame(state, [](int i) {
    return "socket receive: frame " + std::to_string(i) + " of 128 bytes handled";
  });
}

void BM_ConsoleFrame100Chinese(benchmark::State& state) {
  ConsoleFrame(state, [](int i) {
    return "网络接收：第 " + std::to_string(i) + " 帧，共 128 字节，已处理完毕";
  });
}

BENCHMARK(BM_RingMesh1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscMesh1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsoleFrame100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsoleFrame100Chinese)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
