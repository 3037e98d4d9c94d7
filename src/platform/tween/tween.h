// Tween: the tweening service the shell uses: a capacity, cancelling everything, a delayed call
// on the main loop, and value tweens.
//
// A value tween (To) calls `apply` with the eased fraction of its duration in the Update stage of
// every frame after the one that made it, ending with exactly 1, then runs `done`; `apply`
// answering false (its target is gone) ends it quietly. Cancel stops a tween where it is, without
// `done`. Tweens and delayed calls share the ids, the capacity and CancelAll.
//
// A delayed call runs its action once, in the Update stage of the first frame at whose start at
// least `seconds` of game time (scaled; real time with TimeMode::Unscaled) have passed since the
// call was made; a delay of 0 runs in the next frame, never inside DelayedCall. Calls due in the
// same frame run in the order they are due, then in the order they were made. Init sets the
// capacity of simultaneous tweens; more than that grows the capacity (doubling) and reports a
// warning on the engine console. An action that throws is reported and the others still run.
// The service belongs to the current Engine: on a different engine it starts empty.
// Thread: main thread.
#pragma once

#include <cstdint>
#include <functional>

namespace hotshell::engine {

using TweenId = uint64_t;

enum class Ease {
  Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack, OutBounce,
};
// The eased fraction at t (clamped to 0..1); 0 at 0 and 1 at 1 for every ease.
float Evaluate(Ease ease, float t);

class Tween {
 public:
  enum class TimeMode { Scaled, Unscaled };

  static void Init(int capacity);
  static int Capacity();
  static TweenId DelayedCall(double seconds, std::function<void()> action,
                             TimeMode mode = TimeMode::Scaled);
  static TweenId To(double seconds, Ease ease, std::function<bool(float)> apply, std::function<void()> done = {},
                    TimeMode mode = TimeMode::Scaled);
  // Whether a call or tween is still waiting or running.
  static bool IsActive(TweenId id);
  // Cancels one call; false when it already ran or was cancelled.
  static bool Cancel(TweenId id);
  static void CancelAll();
  // Calls waiting to run.
  static int ActiveCount();
};

}  // namespace hotshell::engine
