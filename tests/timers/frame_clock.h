// Test helper: an engine on a manual clock and a timer manager, stepped frame by frame.
#pragma once

#include <memory>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "timers/timer_manager.h"

namespace hotshell::testing {

struct FrameClock {
  FrameClock() {
    engine.Tick();  // frame 1 at time 0
    engine.time().SetMaximumDeltaTime(1000.0f);  // long test frames are not clamped
  }
  // Advances the clock by `seconds`, runs one engine frame, then the timer manager's update.
  void Step(double seconds) {
    clock->Advance(seconds);
    engine.Tick();
    manager.Update();
  }
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{clock};
  TimerManager manager;
};

}  // namespace hotshell::testing
