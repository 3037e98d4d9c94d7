// Tween: the tweening service the shell uses: a capacity, cancelling everything, and a delayed
// call on the main loop.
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

class Tween {
 public:
  enum class TimeMode { Scaled, Unscaled };

  static void Init(int capacity);
  static int Capacity();
  static TweenId DelayedCall(double seconds, std::function<void()> action,
                             TimeMode mode = TimeMode::Scaled);
  // Cancels one call; false when it already ran or was cancelled.
  static bool Cancel(TweenId id);
  static void CancelAll();
  // Calls waiting to run.
  static int ActiveCount();
};

}  // namespace hotshell::engine
