#include "content-server/http_range.h"

#include <charconv>

namespace hotshell::tools {

namespace {

std::optional<uint64_t> ParseNumber(std::string_view s) {
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

RangeDecision DecideRange(std::string_view header, uint64_t size) {
  RangeDecision d;
  constexpr std::string_view kPrefix = "bytes=";
  if (!header.starts_with(kPrefix)) return d;
  std::string_view set = header.substr(kPrefix.size());
  while (!set.empty() && set.front() == ' ') set.remove_prefix(1);
  while (!set.empty() && set.back() == ' ') set.remove_suffix(1);
  if (set.find(',') != std::string_view::npos) return d;
  auto dash = set.find('-');
  if (dash == std::string_view::npos) return d;
  std::string_view a = set.substr(0, dash), b = set.substr(dash + 1);
  if (a.empty()) {
    auto suffix = ParseNumber(b);
    if (!suffix) return d;
    if (*suffix == 0 || size == 0) {
      d.outcome = RangeOutcome::kUnsatisfiable;
      return d;
    }
    uint64_t n = *suffix < size ? *suffix : size;
    d.outcome = RangeOutcome::kSatisfiable;
    d.range = {size - n, size - 1};
    return d;
  }
  auto first = ParseNumber(a);
  if (!first) return d;
  uint64_t last = size == 0 ? 0 : size - 1;
  if (!b.empty()) {
    auto l = ParseNumber(b);
    if (!l || *l < *first) return d;
    if (*l < last) last = *l;
  }
  if (*first >= size) {
    d.outcome = RangeOutcome::kUnsatisfiable;
    return d;
  }
  d.outcome = RangeOutcome::kSatisfiable;
  d.range = {*first, last};
  return d;
}

std::string ContentRangeValue(const ByteRange& range, uint64_t size) {
  return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + std::to_string(size);
}

}  // namespace hotshell::tools
