// Timer lines at scale, through script code as a module uses them: 100,000 countdowns registered
// in batches of 10,000 (each with a lambda of its own), all ending in one frame and removed in the
// next; then 100,000 registered again and unregistered in batches; the same end frames with 1,000
// and 10,000 lines; and the cost of one register +
// unregister pair beside 0 to 100,000 registered lines, split into the script calls and the frame
// that removes the lines (beside a frame in which none leaves, which updates every line once).
// Per line (or pair) in ns, min / median / max of 5 runs; a flat curve is the O(1) claim. Run the
// release build.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_module_fixture.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

constexpr int kBatch = 10000;
constexpr int kBatches = 10;
constexpr int kRuns = 5;
constexpr int kPairs = 1000;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Curve {
  std::string label;
  std::vector<double> ns;  // one per run
};

class Table {
 public:
  void Add(const std::string& label, double ns) {
    for (Curve& c : rows_) {
      if (c.label == label) return c.ns.push_back(ns);
    }
    rows_.push_back({label, {ns}});
  }
  void Print() const {
    std::printf("%-46s %10s %10s %10s\n", "ns per line (or pair)", "min", "median", "max");
    for (const Curve& c : rows_) {
      std::vector<double> v = c.ns;
      std::sort(v.begin(), v.end());
      std::printf("%-46s %10.0f %10.0f %10.0f\n", c.label.c_str(), v.front(), v[v.size() / 2], v.back());
    }
  }

 private:
  std::vector<Curve> rows_;
};

// Collects what earlier steps left, runs its finalizers and the frame work they queue, so that
// one step's garbage is not charged to the next.
void Settle(bench::BenchModule& m) {
  m.Call("Collect");
  m.engine.Tick();
}

void Run(bench::BenchModule& m, Table& table) {
  TimerManager& manager = *TimerManager::Singleton();
  manager.ClearLines();
  Settle(m);
  int32_t count = kBatch;
  int64_t seconds = 1000;

  // Register 100,000 in batches.
  for (int b = 0; b < kBatches; ++b) {
    int32_t from = b * kBatch;
    void* args[3] = {&from, &count, &seconds};
    double t0 = Seconds();
    m.Call("RegisterRange", args, 3);
    char label[64];
    std::snprintf(label, sizeof label, "register lines %6d..%6d", from + 1, from + kBatch);
    table.Add(label, (Seconds() - t0) * 1e9 / kBatch);
  }
  // All end in one frame (100,000 end callbacks into script), and leave in the next.
  m.clock->Advance(static_cast<double>(seconds));
  double t0 = Seconds();
  manager.Update();
  table.Add("fire 100,000 end callbacks (one frame)", (Seconds() - t0) * 1e9 / (kBatch * kBatches));
  m.clock->Advance(0.1);
  t0 = Seconds();
  manager.Update();
  table.Add("remove 100,000 ended lines (next frame)", (Seconds() - t0) * 1e9 / (kBatch * kBatches));

  // Register 100,000 again and unregister them in batches, then remove them.
  int32_t all = kBatch * kBatches;
  int32_t zero = 0;
  void* again[3] = {&zero, &all, &seconds};
  m.Call("RegisterRange", again, 3);
  for (int b = 0; b < kBatches; ++b) {
    int32_t from = b * kBatch;
    void* args[2] = {&from, &count};
    t0 = Seconds();
    m.Call("UnRegisterRange", args, 2);
    char label[64];
    std::snprintf(label, sizeof label, "unregister lines %6d..%6d", from + 1, from + kBatch);
    table.Add(label, (Seconds() - t0) * 1e9 / kBatch);
  }
  t0 = Seconds();
  manager.Update();
  table.Add("remove 100,000 unregistered lines", (Seconds() - t0) * 1e9 / (kBatch * kBatches));

  // The same end frames with fewer lines: the per-line cost of a fire and a removal beside the
  // 100,000 above.
  for (int32_t n : {1000, 10000}) {
    manager.ClearLines();
    Settle(m);
    void* fill[3] = {&zero, &n, &seconds};
    m.Call("RegisterRange", fill, 3);
    m.clock->Advance(static_cast<double>(seconds));
    t0 = Seconds();
    manager.Update();
    char label[64];
    std::snprintf(label, sizeof label, "fire %d end callbacks (one frame)", n);
    table.Add(label, (Seconds() - t0) * 1e9 / n);
    m.clock->Advance(0.1);
    t0 = Seconds();
    manager.Update();
    std::snprintf(label, sizeof label, "remove %d ended lines (next frame)", n);
    table.Add(label, (Seconds() - t0) * 1e9 / n);
  }

  // One register + unregister pair beside n registered lines.
  for (int32_t n : {0, 1000, 8000, 100000}) {
    manager.ClearLines();
    Settle(m);
    void* fill[3] = {&zero, &n, &seconds};
    if (n > 0) m.Call("RegisterRange", fill, 3);
    // A frame in which no line leaves: what every frame costs beside n lines.
    t0 = Seconds();
    manager.Update();
    double idle_frame = Seconds() - t0;
    int32_t pairs = kPairs;
    void* args[1] = {&pairs};
    t0 = Seconds();
    m.Call("RegisterUnRegisterPairs", args, 1);
    double calls = Seconds() - t0;
    manager.Update();  // the frame that removes the unregistered lines
    double total = Seconds() - t0;
    char label[64];
    std::snprintf(label, sizeof label, "register+unregister pair beside %6d lines", n);
    table.Add(label, total * 1e9 / kPairs);
    std::snprintf(label, sizeof label, "  its calls alone beside %6d lines", n);
    table.Add(label, calls * 1e9 / kPairs);
    std::snprintf(label, sizeof label, "  frame removing %d, per pair, beside %6d", kPairs, n);
    table.Add(label, (total - calls) * 1e9 / kPairs);
    std::snprintf(label, sizeof label, "  frame removing none, per pair, beside %6d", n);
    table.Add(label, idle_frame * 1e9 / kPairs);
  }
  manager.ClearLines();
}

}  // namespace
}  // namespace hotshell

int main() {
  hotshell::bench::BenchModule module;
  hotshell::Table table;
  for (int run = 0; run < hotshell::kRuns; ++run) hotshell::Run(module, table);
  table.Print();
  std::printf("(%d runs)\n", hotshell::kRuns);
  return 0;
}
