/*
 * Both functions read the stored header list afresh on each call and return copies, the validator
 * being worked out from the look-up's results.
 */
#include "platform/http/http_response.h"

#include <strings.h>

#include "platform/http/curl_library.h"

namespace hotshell::http {

std::optional<std::string> HttpResponse::GetFirstHeaderValue(std::string_view name) const {
  for (const auto& [key, value] : headers_) {
    // Sizes are compared first because strncasecmp stops after name's length and would accept a
    // longer key that merely starts with it.
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace hotshell::http

namespace hotshell::http {

std::string HttpResponse::StrongValidator() const {
  if (const auto etag = GetFirstHeaderValue("ETag")) {
    return (!etag->empty() && !etag->starts_with("W/")) ? *etag : std::string();
  }
  const auto modified = GetFirstHeaderValue("Last-Modified");
  const auto date = GetFirstHeaderValue("Date");
  if (!modified || !date) return "";
  const time_t m = Curl().getdate(modified->c_str(), nullptr);
  const time_t d = Curl().getdate(date->c_str(), nullptr);
  // getdate gives -1 for text it cannot parse, so a bad date yields "". Equal dates differ by 0
  // and fail; 10:00:05 against 10:00:06 gives 1 and passes.
  return (m >= 0 && d >= 0 && d - m >= 1) ? *modified : std::string();
}

}  // namespace hotshell::http
