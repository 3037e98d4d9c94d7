// Routines: an enumerator that a component advances once per frame.
//
// A Routine is stepped with MoveNext(); after each step Current() says when to step it again:
// the next frame (the default, also for "nothing"), or after some seconds of game time (scaled) or
// of real time. MoveNext() returning false ends the routine. The first step runs at once, inside
// Component::StartCoroutine; later steps run in the engine's routine stage, after every-frame hooks.
// A routine belongs to its component: it stops when the component is destroyed, or when its scene
// object becomes inactive. A routine whose step throws is reported and ended.
// Thread: main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace hotshell::engine {

// What a routine waits for before its next step.
struct RoutineWait {
  enum class Kind { NextFrame, Seconds, RealtimeSeconds };
  Kind kind = Kind::NextFrame;
  double seconds = 0;

  static RoutineWait NextFrame() { return {}; }
  static RoutineWait ForSeconds(double s) { return {Kind::Seconds, s}; }
  static RoutineWait ForRealtimeSeconds(double s) { return {Kind::RealtimeSeconds, s}; }
};

class Routine {
 public:
  virtual ~Routine() = default;
  // Advances one step; false when the routine is finished.
  virtual bool MoveNext() = 0;
  // The wait requested by the last step.
  virtual RoutineWait Current() const { return RoutineWait::NextFrame(); }
};

// A routine made of one C++ function: each call is one step; returning nothing ends the routine,
// returning a wait schedules the next step.
class FunctionRoutine final : public Routine {
 public:
  using Step = std::function<std::optional<RoutineWait>()>;
  explicit FunctionRoutine(Step step) : step_(std::move(step)) {}
  bool MoveNext() override {
    auto next = step_();
    if (!next) return false;
    current_ = *next;
    return true;
  }
  RoutineWait Current() const override { return current_; }

 private:
  Step step_;
  RoutineWait current_;
};

// Identifies one started routine on its component; 0 is never used.
using RoutineId = unsigned long long;

}  // namespace hotshell::engine
