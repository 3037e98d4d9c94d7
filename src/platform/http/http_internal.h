// Pieces the HTTP client and the blocking fetch share: libcurl's process-wide start-up and the
// scheme test. Thread: any thread.
#pragma once

#include <cstring>
#include <string_view>

#include <strings.h>

#include "platform/http/curl_library.h"

namespace hotshell::http::internal {

// Loads libcurl and runs its process-wide start-up once, before the first transfer; throws
// std::runtime_error when libcurl cannot be loaded.
inline void GlobalInit() { Curl(); }

inline bool StartsWithNoCase(std::string_view s, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.size() >= n && strncasecmp(s.data(), prefix, n) == 0;
}

}  // namespace hotshell::http::internal
