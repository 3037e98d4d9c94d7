// WebRequest: a small blocking fetch of one URL (file://, http://, https://), for files that
// are packaged with the application rather than lying on the local file system.
//
// Thread: any thread; the call blocks until the transfer ends (connect timeout 10 s, whole
// transfer 60 s). Other schemes are refused at once. Never throws: a failure is the `error`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hotshell::http {

struct WebResponse {
  // Empty when the transfer succeeded; otherwise why it failed (HTTP status >= 400 included).
  std::string error;
  long status = 0;  // HTTP status; 0 for file:// and for failures before a response
  std::vector<std::uint8_t> bytes;
};

class WebRequest {
 public:
  static WebResponse Get(std::string_view url);
};

}  // namespace hotshell::http
