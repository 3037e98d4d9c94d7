// HttpResponse: what an HttpRequest's completion handler sees of the server's answer.
//
// Contract
// - Owner: the HttpClient; valid only during the completion-handler run that receives it. Copy
//   what must outlive the run (the fragments are moved to the handler's batch, not shared).
// - Thread: the polling thread. Not thread-safe.
// - Headers are those of the final response (after redirects); look-ups ignore letter case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hotshell::http {

class HttpResponse {
 public:
  using Bytes = std::vector<uint8_t>;

  int StatusCode() const { return status_code_; }
  // 200..299 or 304.
  bool IsSuccess() const { return (status_code_ >= 200 && status_code_ <= 299) || status_code_ == 304; }

  // First value of a header, by case-insensitive name; nullopt when absent.
  std::optional<std::string> GetFirstHeaderValue(std::string_view name) const;
  // The validator a later ranged request may send as If-Range: a strong ETag; with no ETag at
  // all, Last-Modified when it is a strong validator (the answer's Date at least one second
  // later); "" otherwise (a weak ETag, no validator). Without one a stored part cannot be
  // continued safely.
  std::string StrongValidator() const;
  // Every (name, value) pair in arrival order, names as the server sent them.
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }

  // Streaming: the fragments received since the previous run, in order (each at most the
  // request's fragment size), and whether this is the last run (the body is complete).
  const std::vector<Bytes>& GetStreamedFragments() const { return fragments_; }
  bool IsStreamingFinished() const { return streaming_finished_; }

  // Not streaming: the whole body. Streaming: empty.
  const Bytes& Data() const { return data_; }
  std::string DataAsText() const { return std::string(data_.begin(), data_.end()); }

 private:
  friend class HttpClient;
  int status_code_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::vector<Bytes> fragments_;
  bool streaming_finished_ = false;
  Bytes data_;
};

}  // namespace hotshell::http
