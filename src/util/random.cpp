#include "util/random.h"

namespace hotshell {

int32_t Random::Next() {
  std::lock_guard lock(mutex_);
  return std::uniform_int_distribution<int32_t>(0, 0x7FFFFFFE)(engine_);
}

int32_t Random::Next(int32_t min, int32_t max) {
  if (min == max) return min;
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(
      std::uniform_int_distribution<int64_t>(min, static_cast<int64_t>(max) - 1)(engine_));
}

double Random::NextDouble() {
  std::lock_guard lock(mutex_);
  // 53 random bits scaled into [0, 1).
  return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace hotshell
