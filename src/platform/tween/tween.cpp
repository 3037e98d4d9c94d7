/*
 * Keeps one process-wide list of value tweens and one of delayed calls, and advances both from a
 * single Update hook on the bound engine. DelayedCall and To go through Bound, which empties the
 * lists and installs the hook when the current engine has changed. Each Advance steps the value
 * tweens first, then moves the due calls out of their list into a sorted batch and runs them. User
 * callbacks may add or cancel entries while either loop runs, so the loops find entries by index
 * or id and keep no reference across a callback.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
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
  // Entries are skipped until the frame count passes this number, so nothing runs in the frame
  // that made it, even when it is already due.
  int64_t made_in_frame;
  std::function<void()> action;
};

struct ValueTween {
  TweenId id;
  // A reading of the clock that mode selects, as is due in DelayedAction; progress is later
  // measured against that same clock.
  double start;
  double seconds;
  Ease ease;
  Tween::TimeMode mode;
  int64_t made_in_frame;
  std::function<bool(float)> apply;
  std::function<void()> done;
};

// The service's state for the engine it is bound to. Lives for the process; rebinds when the
// current engine changes (its frame hook died with the old engine).
struct TweenState {
  uint64_t engine_serial = 0;
  int capacity = 0;
  // Not reset on rebinding, so an id from an earlier engine cannot match a new entry.
  TweenId next_id = 1;
  std::vector<DelayedAction> calls;
  std::vector<ValueTween> tweens;
  // Points at a local vector of Advance, so it must be null whenever Advance is not running its
  // calls.
  std::vector<DelayedAction>* batch = nullptr;  // the calls being run by Advance, if any
  size_t batch_next = 0;                        // index of the call running now
};

TweenState& State() {
  static TweenState state;
  return state;
}

void Advance(Engine& engine);
[[gnu::hot]] void AdvanceHook(void* engine) { Advance(*static_cast<Engine*>(engine)); }

// Throws std::logic_error when no engine runs. On a change of engine the old entries are dropped,
// since their times and frame counts belong to the old engine's clock; the capacity stays.
Engine& Bound() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) throw std::logic_error("Tween: no engine is running");
  TweenState& s = State();
  if (s.engine_serial != engine->serial()) {
    s.engine_serial = engine->serial();
    s.calls.clear();
    s.tweens.clear();
    engine->AddFrameHook(FrameStage::Update, &AdvanceHook, engine);
  }
  return *engine;
}

double NowFor(Engine& engine, Tween::TimeMode mode) {
  return mode == Tween::TimeMode::Scaled ? engine.time().time() : engine.time().unscaledTime();
}

// Runs in the Update stage of the engine the service was bound to; a hook left on an engine
// the service has since left does nothing.
void AdvanceTweens(Engine& engine) {
  TweenState& s = State();
  const int64_t frame = engine.time().frameCount();
  // Index loop over a snapshot's size: apply or done may start or cancel tweens.
  std::vector<TweenId> finished;
  // The size is read again on each pass, so a tween added by a callback is reached, but
  // made_in_frame makes it wait for the next frame.
  for (size_t i = 0; i < s.tweens.size(); ++i) {
    ValueTween& t = s.tweens[i];
    if (t.made_in_frame >= frame || !t.apply) continue;
    const double elapsed = NowFor(engine, t.mode) - t.start;
    // Started at 2.0 for 0.5 seconds, a tween is at 0.4 when the clock reads 2.2 and is capped at
    // 1 when it reads 2.6. Zero seconds gives 1 at once and avoids the division.
    const float fraction = t.seconds <= 0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed / t.seconds));
    auto apply = t.apply;  // the vector may grow during the call
    const TweenId id = t.id;
    // Stays false when apply throws, so a failing tween is removed without running done.
    bool alive = false;
    try {
      alive = apply(Evaluate(t.ease, fraction));
    } catch (...) {
      Engine::ReportFailure("Tween", std::current_exception());
    }
    if (!alive || fraction >= 1.0f) {
      // Searched again by id, because t may dangle once apply has changed the vector.
      auto it = std::find_if(s.tweens.begin(), s.tweens.end(), [id](const ValueTween& v) { return v.id == id; });
      if (it == s.tweens.end()) continue;  // cancelled by its own apply
      // Taken out before the erase and run after it, so done sees its own tween as finished and
      // can start new ones.
      std::function<void()> done = alive ? std::move(it->done) : nullptr;
      s.tweens.erase(it);
      // The next tween has moved into this slot. At index 0 the unsigned value wraps and the
      // loop's increment brings it back to 0.
      --i;
      if (done) {
        try {
          done();
        } catch (...) {
          Engine::ReportFailure("Tween completion", std::current_exception());
        }
      }
    }
  }
}

[[gnu::hot]] void Advance(Engine& engine) {
  TweenState& s = State();
  if (engine.serial() != s.engine_serial) return;
  if (!s.tweens.empty()) AdvanceTweens(engine);
  if (s.calls.empty()) return;
  const int64_t frame = engine.time().frameCount();
  auto not_due = [&](const DelayedAction& c) {
    return c.made_in_frame >= frame || NowFor(engine, c.mode) < c.due;
  };
  // Waiting calls keep their order at the front and due ones gather at the tail, ready to be cut
  // off in one piece.
  auto first_due = std::stable_partition(s.calls.begin(), s.calls.end(), not_due);
  if (first_due == s.calls.end()) return;
  std::vector<DelayedAction> batch(std::make_move_iterator(first_due), std::make_move_iterator(s.calls.end()));
  // Done before any action runs, so actions can add to or clear s.calls without touching the
  // batch.
  s.calls.erase(first_due, s.calls.end());
  std::sort(batch.begin(), batch.end(), [](const DelayedAction& a, const DelayedAction& b) {
    return a.due != b.due ? a.due < b.due : a.id < b.id;
  });
  // The batch stays cancellable while it runs: an action may cancel a later one.
  s.batch = &batch;
  // The index lives in the shared state so that Cancel, CancelAll, IsActive and ActiveCount can
  // tell which batch entries are still to come.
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
    // Capacity 0 grows to 16, then 32, then 64. The number only decides when to warn; the vectors
    // grow by themselves.
    const int grown = std::max(16, s.capacity * 2);
    Console::LogWarning("Tween: more than " + std::to_string(s.capacity) +
                        " simultaneous tweens; capacity raised to " + std::to_string(grown));
    s.capacity = grown;
  }
  TweenId id = s.next_id++;
  // A negative or NaN delay counts as 0, because std::max returns its first argument unless the
  // second is greater.
  s.calls.push_back({id, NowFor(engine, mode) + std::max(0.0, seconds), mode, engine.time().frameCount(),
                     std::move(action)});
  return id;
}

TweenId Tween::To(double seconds, Ease ease, std::function<bool(float)> apply, std::function<void()> done,
                  TimeMode mode) {
  Engine& engine = Bound();
  TweenState& s = State();
  if (static_cast<int>(s.calls.size() + s.tweens.size()) >= s.capacity) {
    const int grown = std::max(16, s.capacity * 2);
    Console::LogWarning("Tween: more than " + std::to_string(s.capacity) +
                        " simultaneous tweens; capacity raised to " + std::to_string(grown));
    s.capacity = grown;
  }
  TweenId id = s.next_id++;
  s.tweens.push_back({id, NowFor(engine, mode), std::max(0.0, seconds), ease, mode, engine.time().frameCount(),
                      std::move(apply), std::move(done)});
  return id;
}

bool Tween::IsActive(TweenId id) {
  TweenState& s = State();
  for (const auto& t : s.tweens) {
    if (t.id == id) return true;
  }
  for (const auto& c : s.calls) {
    if (c.id == id) return true;
  }
  if (s.batch != nullptr) {
    for (size_t i = s.batch_next + 1; i < s.batch->size(); ++i) {
      if ((*s.batch)[i].id == id && (*s.batch)[i].action) return true;
    }
  }
  return false;
}

// For t within 0 to 1, OutBack rises above 1 on the way: 0.5 gives about 1.088, so apply must
// accept such values.
float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kPi = 3.14159265358979f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = 1 - t; return 1 - u * u * u; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutBounce: {
      // n is d squared, so each branch is a parabola (2.75 t)² shifted along t and raised. At t =
      // 0.5 the second gives 0.125² + 0.75 = 0.765625.
      constexpr float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
      if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

bool Tween::Cancel(TweenId id) {
  TweenState& s = State();
  if (std::erase_if(s.tweens, [id](const ValueTween& t) { return t.id == id; }) > 0) return true;
  if (std::erase_if(s.calls, [id](const DelayedAction& c) { return c.id == id; }) > 0) return true;
  if (s.batch == nullptr) return false;
  // Starts after the running call. With three calls and the first running, cancelling the third
  // empties its action and the loop in Advance passes over it.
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
  s.tweens.clear();
  if (s.batch == nullptr) return;
  for (size_t i = s.batch_next + 1; i < s.batch->size(); ++i) (*s.batch)[i].action = nullptr;
}

int Tween::ActiveCount() {
  Engine* engine = Engine::Current();
  TweenState& s = State();
  // Entries left from another engine are not counted; they stay stored until Bound clears them.
  if (engine == nullptr || engine->serial() != s.engine_serial) return 0;
  int pending = static_cast<int>(s.calls.size() + s.tweens.size());
  if (s.batch != nullptr) {
    for (size_t i = s.batch_next + 1; i < s.batch->size(); ++i) pending += (*s.batch)[i].action ? 1 : 0;
  }
  return pending;
}

}  // namespace hotshell::engine
