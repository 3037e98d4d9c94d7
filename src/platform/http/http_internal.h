// Pieces the HTTP client and the blocking fetch share: libcurl's process-wide start-up and the
// scheme test. Thread: any thread.
#pragma once

#include <cstring>
#include <mutex>
#include <string_view>

#include <curl/curl.h>
#include <strings.h>

namespace hotshell::http::internal {

// Runs curl_global_init once per process, before the first transfer.
inline void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

inline bool StartsWithNoCase(std::string_view s, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.size() >= n && strncasecmp(s.data(), prefix, n) == 0;
}

}  // namespace hotshell::http::internal
