// Time: the frame loop's clocks as script and shell code read them.
//
// Two clocks: real time (unscaled, from the Clock source) and game time (scaled by timeScale).
// The engine calls BeginFrame once at the start of every Tick; deltas are the time between the
// starts of the previous and the current frame, the scaled delta clamped to maximumDeltaTime.
// Owned by the Engine (Time::Current() is the current engine's Time, or a process default when no
// engine exists). Thread: main thread, except realtimeSinceStartup() which reads the clock.
#pragma once

#include <cstdint>

namespace hotshell::engine {

class Clock;

class Time {
 public:
  explicit Time(const Clock& clock);

  // The current engine's Time; a stand-in on a steady clock when no engine exists.
  static Time& Current();

  float deltaTime() const { return delta_time_; }
  float unscaledDeltaTime() const { return unscaled_delta_time_; }
  // Scaled game time at the start of this frame.
  double time() const { return time_; }
  // Real time at the start of this frame.
  double unscaledTime() const { return unscaled_time_; }
  // Real time since start-up, read from the clock now (moves within a frame).
  double realtimeSinceStartup() const;
  float timeScale() const { return time_scale_; }
  // Negative scales are refused (clamped to 0): game time never runs backwards.
  void SetTimeScale(float scale) { time_scale_ = scale < 0 ? 0.0f : scale; }
  float fixedDeltaTime() const { return fixed_delta_time_; }
  void SetFixedDeltaTime(float seconds) { if (seconds > 0) fixed_delta_time_ = seconds; }
  float maximumDeltaTime() const { return maximum_delta_time_; }
  void SetMaximumDeltaTime(float seconds) { if (seconds > 0) maximum_delta_time_ = seconds; }
  // Number of frames started so far (1 during the first Tick).
  int64_t frameCount() const { return frame_count_; }

  // Engine only: starts a frame at the clock's current reading.
  void BeginFrame();

 private:
  const Clock& clock_;
  double start_;
  double last_frame_real_;
  double time_ = 0;
  double unscaled_time_ = 0;
  float delta_time_ = 0;
  float unscaled_delta_time_ = 0;
  float time_scale_ = 1.0f;
  float fixed_delta_time_ = 0.02f;
  float maximum_delta_time_ = 1.0f / 3.0f;
  int64_t frame_count_ = 0;
};

}  // namespace hotshell::engine
