// Private helpers of Tools, shared with its tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hotshell::internal {

// A random (version 4) GUID as 36 characters: lower-case hex digits grouped 8-4-4-4-12.
std::string NewGuidText();
// h = 3074457345618258791; for each character c: h = (h + c) * 3074457345618258799 (mod 2^64).
uint64_t HashGuidText(std::string_view text);

}  // namespace hotshell::internal
