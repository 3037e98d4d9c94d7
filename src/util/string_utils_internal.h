// Private helpers of the util library: literal replacement and the culture-independent number
// readers behind the StringUtils conversions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hotshell::internal {

// `text` with every non-overlapping occurrence of `from` (scanning from the left) replaced.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to);

// Surrounding ASCII white space removed.
std::string_view TrimBlanks(std::string_view text);

// Exact readers: nothing for text that does not parse or is out of the type's range.
std::optional<int64_t> ParseSigned(std::string_view text, int64_t min, int64_t max);
std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t max);
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace hotshell::internal
