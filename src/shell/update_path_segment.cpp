#include "shell/update_path_segment.h"

namespace hotshell {

bool IsSafePathSegment(std::string_view segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  for (char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace hotshell

namespace hotshell {

bool IsSafeUrlSegment(std::string_view segment) {
  return IsSafePathSegment(segment) && segment.find_first_of("?#%") == std::string_view::npos;
}

}  // namespace hotshell
