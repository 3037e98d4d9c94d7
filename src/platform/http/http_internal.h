// Pieces the HTTP client and the blocking fetch share: the scheme test. Thread: any thread.
#pragma once

#include <cstring>
#include <string_view>

#include <strings.h>

#include "platform/http/curl_library.h"

namespace hotshell::http::internal {

inline bool StartsWithNoCase(std::string_view s, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.size() >= n && strncasecmp(s.data(), prefix, n) == 0;
}

}  // namespace hotshell::http::internal
