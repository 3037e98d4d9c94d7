// Hexadecimal text of raw bytes (digests, keys): two digits per byte, no separators.
// Thread: any. Never fails.
#pragma once

#include <cstddef>
#include <string>

namespace hotshell {

enum class HexCase { kLower, kUpper };

std::string HexEncode(const void* data, std::size_t size, HexCase letters = HexCase::kLower);

}  // namespace hotshell
