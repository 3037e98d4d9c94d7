// Random: a pseudo-random generator shared between threads; each draw takes its lock.
// Thread: safe from any thread. Failures: none.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace hotshell {

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}

  // Uniform in [0, 2^31 - 1).
  int32_t Next();
  // Uniform in [min, max); min when min == max. Requires min <= max.
  int32_t Next(int32_t min, int32_t max);
  // Uniform in [0, 1).
  double NextDouble();

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

}  // namespace hotshell
