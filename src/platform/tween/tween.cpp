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
  std::vector<DelayedAction>* batch = nullptr;  // the calls being run by Advance, if any
  size_t batch_next = 0;                        // index of the call running now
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
void Advance(Engine& engine) {
  TweenState& s = State();
  if (engine.serial() != s.engine_serial || s.calls.empty()) return;
  const int64_t frame = engine.time().frameCount();
  auto not_due = [&](const DelayedAction& c) {
    return c.made_in_frame >= frame || NowFor(engine, c.mode) < c.due;
  };
  auto first_due = std::stable_partition(s.calls.begin(), s.calls.end(), not_due);
  if (first_due == s.calls.end()) return;
  std::vector<DelayedAction> batch(std::make_move_iterator(first_due), std::make_move_iterator(s.calls.end()));
  s.calls.erase(first_due, s.calls.end());
  std::sort(batch.begin(), batch.end(), [](const DelayedAction& a, const DelayedAction& b) {
    return a.due != b.due ? a.due < b.due : a.id < b.id;
  });
  // The batch stays cancellable while it runs: an action may cancel a later one.
  s.batch = &batch;
  for (s.batch_next = 0; s.batch_next < batch.size(); ++s.batch_next) {
    auto action = std::move(batch[s.batch_next].action);
    if (!action) continue;  // cancelled
    try {
      action();
    } catch (...) {
      Engine::ReportFailure("Tween delayed call", std::current_exception());
    }
  }
  s.batch = nullptr;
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
  TweenState& s = State();
  if (std::erase_if(s.calls, [id](const DelayedAction& c) { return c.id == id; }) > 0) return true;
  if (s.batch == nullptr) return false;
  for (size_t i = s.batch_next + 1; i < s.batch->size(); ++i) {
    if ((*s.batch)[i].id == id && (*s.batch)[i].action) {
      (*s.batch)[i].action = nullptr;
      return true;
    }
  }
  return false;
}

void Tween::CancelAll() {
  TweenState& s = State();
  s.calls.clear();
  if (s.batch == nullptr) return;
  for (size_t i = s.batch_next + 1; i < s.batch->size(); ++i) (*s.batch)[i].action = nullptr;
}

int Tween::ActiveCount() {
  Engine* engine = Engine::Current();
  TweenState& s = State();
  if (engine == nullptr || engine->serial() != s.engine_serial) return 0;
  int pending = static_cast<int>(s.calls.size());
  if (s.batch != nullptr) {
    for (size_t i = s.batch_next + 1; i < s.batch->size(); ++i) pending += (*s.batch)[i].action ? 1 : 0;
  }
  return pending;
}

}  // namespace hotshell::engine
