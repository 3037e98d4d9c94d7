#include "platform/tween/tween.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"

namespace hotshell::engine {

namespace {

struct DelayedAction {
  TweenId id;
  double due;
  Tween::TimeMode mode;
  int64_t made_in_frame;
  std::function<void()> action;
};

// The service's state for the engine it is bound to. Lives for the process; rebinds when the
// current engine changes (its frame hook died with the old engine).
struct TweenState {
  uint64_t engine_serial = 0;
  int capacity = 0;
  TweenId next_id = 1;
  std::vector<DelayedAction> calls;
};

TweenState& State() {
  static TweenState state;
  return state;
}

void Advance(Engine& engine);

Engine& Bound() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) throw std::logic_error("Tween: no engine is running");
  TweenState& s = State();
  if (s.engine_serial != engine->serial()) {
    s.engine_serial = engine->serial();
    s.calls.clear();
    engine->AddFrameHook(FrameStage::Update, [engine] { Advance(*engine); });
  }
  return *engine;
}

double NowFor(Engine& engine, Tween::TimeMode mode) {
  return mode == Tween::TimeMode::Scaled ? engine.time().time() : engine.time().unscaledTime();
}

// Runs in the Update stage of the engine the service was bound to; a hook left on an engine
// the service has since left does nothing.
void Advance(Engine& bound) {
  Engine* engine = &bound;
  TweenState& s = State();
  if (engine->serial() != s.engine_serial) return;
  const int64_t frame = engine->time().frameCount();
  std::vector<DelayedAction*> due;
  for (auto& c : s.calls) {
    if (c.made_in_frame < frame && NowFor(*engine, c.mode) >= c.due) due.push_back(&c);
  }
  if (due.empty()) return;
  std::stable_sort(due.begin(), due.end(), [](const DelayedAction* a, const DelayedAction* b) {
    return a->due != b->due ? a->due < b->due : a->id < b->id;
  });
  std::vector<TweenId> order;
  for (auto* c : due) order.push_back(c->id);
  // Each call is taken out just before it runs, so an action that cancels a later one wins.
  for (TweenId id : order) {
    auto it = std::find_if(s.calls.begin(), s.calls.end(), [id](const DelayedAction& c) { return c.id == id; });
    if (it == s.calls.end()) continue;
    auto action = std::move(it->action);
    s.calls.erase(it);
    try {
      action();
    } catch (...) {
      Engine::ReportFailure("Tween delayed call", std::current_exception());
    }
  }
}

}  // namespace

void Tween::Init(int capacity) {
  Bound();
  if (capacity > 0) {
    State().capacity = capacity;
    State().calls.reserve(static_cast<size_t>(capacity));
  }
}

int Tween::Capacity() { return State().capacity; }

TweenId Tween::DelayedCall(double seconds, std::function<void()> action, TimeMode mode) {
  Engine& engine = Bound();
  TweenState& s = State();
  if (static_cast<int>(s.calls.size()) >= s.capacity) {
    const int grown = std::max(16, s.capacity * 2);
    Console::LogWarning("Tween: more than " + std::to_string(s.capacity) +
                        " simultaneous tweens; capacity raised to " + std::to_string(grown));
    s.capacity = grown;
  }
  TweenId id = s.next_id++;
  s.calls.push_back({id, NowFor(engine, mode) + std::max(0.0, seconds), mode, engine.time().frameCount(),
                     std::move(action)});
  return id;
}

bool Tween::Cancel(TweenId id) {
  auto& calls = State().calls;
  return std::erase_if(calls, [id](const DelayedAction& c) { return c.id == id; }) > 0;
}

void Tween::CancelAll() { State().calls.clear(); }

int Tween::ActiveCount() {
  Engine* engine = Engine::Current();
  if (engine == nullptr || engine->serial() != State().engine_serial) return 0;
  return static_cast<int>(State().calls.size());
}

}  // namespace hotshell::engine
