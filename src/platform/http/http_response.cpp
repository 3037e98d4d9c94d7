#include "platform/http/http_response.h"

#include <strings.h>

namespace hotshell::http {

std::optional<std::string> HttpResponse::GetFirstHeaderValue(std::string_view name) const {
  for (const auto& [key, value] : headers_) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace hotshell::http
