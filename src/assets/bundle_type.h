// BundleType: the kind of an asset bundle, read from the prefix of its name.
#pragma once

#include <cstdint>

namespace hotshell {

// Stored as a 32-bit integer; a value read from a map file keeps its number even when it names
// none of the three kinds.
enum class BundleType : std::int32_t {
  shared = 0,
  bstatic = 1,
  bdynamic = 2,
};

}  // namespace hotshell
