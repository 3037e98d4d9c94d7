// Clock: the time source of the frame loop, in seconds since an arbitrary origin.
//
// SteadyClock reads the machine's monotonic clock (the player); ManualClock only moves when a
// test advances it, so every time-dependent behaviour can be driven frame by frame without sleeps.
// Thread: Now() may be read from any thread; ManualClock is advanced by the thread that owns the
// test (reads from other threads see either the old or the new value).
#pragma once

#include <atomic>
#include <chrono>
#include <ctime>

namespace hotshell::engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the clock's origin; never goes backwards.
  virtual double Now() const = 0;
};

// The monotonic clock of std::chrono::steady_clock, read with clock_gettime itself: the frame
// loop reads it several times a frame, and std::chrono's now() is one more library call (and one
// more page of code a frame touches after its sleep).
class SteadyClock final : public Clock {
 public:
  SteadyClock() { ::clock_gettime(CLOCK_MONOTONIC, &origin_); }
  double Now() const override {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - origin_.tv_sec) + static_cast<double>(now.tv_nsec - origin_.tv_nsec) * 1e-9;
  }

 private:
  timespec origin_{};
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0.0) : now_(start) {}
  double Now() const override { return now_.load(std::memory_order_acquire); }
  // Moves the clock forward; negative steps are ignored so the clock never goes back.
  void Advance(double seconds) {
    if (seconds > 0) now_.store(Now() + seconds, std::memory_order_release);
  }

 private:
  std::atomic<double> now_;
};

}  // namespace hotshell::engine
