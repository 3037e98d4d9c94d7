#include "platform/engine/time.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace hotshell::engine {

Time::Time(const Clock& clock) : clock_(clock), start_(clock.Now()), last_frame_real_(start_) {}

Time& Time::Current() {
  if (Engine* engine = Engine::Current()) return engine->time();
  static SteadyClock fallback_clock;
  static Time fallback(fallback_clock);
  return fallback;
}

double Time::realtimeSinceStartup() const { return clock_.Now() - start_; }

[[gnu::hot]] void Time::BeginFrame() {
  const double now = clock_.Now();
  const double real_delta = std::max(0.0, now - last_frame_real_);
  last_frame_real_ = now;
  unscaled_delta_time_ = static_cast<float>(real_delta);
  unscaled_time_ = now - start_;
  delta_time_ = std::min(unscaled_delta_time_, maximum_delta_time_) * time_scale_;
  time_ += delta_time_;
  ++frame_count_;
}

}  // namespace hotshell::engine
