/*
 * Runs one blocking curl transfer per call, with a handle that lives only for that call. The
 * scheme is checked before curl is touched, the write callback appends the body straight into the
 * response, and the result is then judged by curl's code first and the HTTP status second. Both
 * failures leave an error text and no bytes.
 */
#include "platform/http/web_request.h"


#include <string>

#include "platform/http/http_internal.h"

namespace hotshell::http {
namespace {

bool HasAllowedScheme(std::string_view url) {
  return internal::StartsWithNoCase(url, "file://") || internal::StartsWithNoCase(url, "http://") ||
         internal::StartsWithNoCase(url, "https://");
}

// Returning the full byte count tells curl the chunk was taken; a smaller count would abort the
// transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(user);
  out->insert(out->end(), data, data + size * count);
  return size * count;
}

}  // namespace

WebResponse WebRequest::Get(std::string_view url) {
  WebResponse response;
  if (!HasAllowedScheme(url)) {
    response.error = "unsupported URL: " + std::string(url);
    return response;
  }

  CURL* curl = Curl().easy_init();
  if (curl == nullptr) {
    response.error = "could not start a transfer";
    return response;
  }
  // A string_view need not end in a null character, which curl's URL option requires.
  std::string target(url);
  char message[CURL_ERROR_SIZE] = {0};
  Curl().easy_setopt(curl, CURLOPT_URL, target.c_str());
  Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "file,http,https");
  Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  Curl().easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &response.bytes);
  CURLcode code = Curl().easy_perform(curl);
  // Must come before the cleanup, which frees the handle.
  Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  Curl().easy_cleanup(curl);

  if (code != CURLE_OK) {
    response.error = message[0] != '\0' ? message : Curl().easy_strerror(code);
    response.bytes.clear();
  } else if (response.status >= 400) {
    // A 404 still ends as CURLE_OK, so its error page has been collected and is dropped here.
    response.error = "HTTP status " + std::to_string(response.status);
    response.bytes.clear();
  }
  return response;
}

}  // namespace hotshell::http
