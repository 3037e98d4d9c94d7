// Private hooks of LogUtils for tests and benchmarks.
#pragma once

#include <string>
#include <string_view>

namespace hotshell::internal {

// Works the log paths out again from the current persistent data path and zeroes the rotation
// counters, as at first use. Call only while no other thread logs.
void ResetLogStateForTesting();

// The current local date and time as the log calls print it ("2026-12-29 23:02:25").
std::string_view LogTimeText();

}  // namespace hotshell::internal
