// Parsing of a single-range "Range: bytes=..." request header against a known file size.
// Shared by the content server and the test fault server. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hotshell::tools {

struct ByteRange {
  uint64_t first = 0;  // first byte offset
  uint64_t last = 0;   // last byte offset, inclusive
  uint64_t Length() const { return last - first + 1; }
};

enum class RangeOutcome {
  kNone,           // no usable Range header: send the whole body with 200
  kSatisfiable,    // send `range` with 206
  kUnsatisfiable,  // 416 with "Content-Range: bytes */size"
};

struct RangeDecision {
  RangeOutcome outcome = RangeOutcome::kNone;
  ByteRange range;
};

// "bytes=a-b", "bytes=a-" and "bytes=-n" are understood; a header with several ranges or bad
// syntax is ignored (RFC 7233 lets a server answer those with the whole body).
RangeDecision DecideRange(std::string_view header, uint64_t size);

// "bytes first-last/size".
std::string ContentRangeValue(const ByteRange& range, uint64_t size);

}  // namespace hotshell::tools
