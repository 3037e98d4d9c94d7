// HttpRequest: one HTTP exchange (GET, POST ...) sent through an HttpClient.
//
// Contract
// - Owner: the caller holds it as std::shared_ptr; the client keeps its own reference while the
//   request is in flight, so a request may be dropped by the caller after Send().
// - Thread: created, configured, sent, aborted and called back on the thread that polls its
//   HttpClient (the main thread in the shell). Not thread-safe.
// - Configuration (method, headers, fields, streaming, flags, handlers) is read when Send() runs;
//   changing it afterwards has no effect on that exchange.
// - Callbacks run only from HttpClient::Poll(), never from inside Send() or Abort():
//     * progress handler (bytes received so far, expected length or 0 when unknown), at most once
//       per poll and only when the count changed;
//     * completion handler (request, response or nullptr):
//         - not streaming: once, when the exchange ends; the response holds the whole body;
//         - streaming (EnableStreaming(fragment size)): once for each batch of body fragments
//           received, then a last time with IsStreamingFinished() true and the remaining fragments;
//           a body of zero bytes gives exactly one run with no fragment and IsStreamingFinished();
//         - response nullptr: the exchange ended without a complete response (connection refused,
//           reset, cut body, time-out, TLS failure); State() tells which. When a streamed
//           body ends early, the bytes that did arrive are handed over first in one more
//           batch run (IsStreamingFinished() false), then the nullptr run follows.
//   An aborted request gets no further callback of either kind (the caller chose to stop it).
// - Failures: transport problems never throw; they end in State() Error / ConnectionTimedOut /
//   TimedOut and a completion run with nullptr. Send() throws std::logic_error when there is no
//   HttpClient or the request was sent already, std::invalid_argument for a URL that is not
//   http:// or https://. An exception thrown by a handler propagates out of HttpClient::Poll();
//   the request that threw is finished (aborted) first, so the client stays consistent.
// - TLS: peer certificate and host name are always verified (system CA store, or SetCaFile()).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/http_response.h"

namespace hotshell::http {

class HttpClient;

// Request-method values; script code passes them through as integers, so the numbers are fixed.
enum class HttpMethod : int32_t { Get = 0, Head = 1, Post = 2, Put = 3, Delete = 4, Patch = 5 };

// Life of a request. Finished means a complete response was received (any status code).
enum class HttpRequestState : int32_t {
  Initial = 0,             // created, not sent
  Queued = 1,              // sent, waiting for the client's next poll
  Processing = 2,          // transfer running
  Finished = 3,            // complete response received
  Error = 4,               // connection/protocol/TLS failure or body cut short
  Aborted = 5,             // Abort() was called
  ConnectionTimedOut = 6,  // no connection within the connect time-out
  TimedOut = 7,            // total time-out or stall time-out reached
};

const char* ToString(HttpRequestState state);

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using OnRequestFinished = std::function<void(HttpRequest& request, const HttpResponse* response)>;
  using OnDownloadProgress = std::function<void(HttpRequest& request, int64_t downloaded, int64_t length)>;

  static std::shared_ptr<HttpRequest> Create(std::string uri, HttpMethod method = HttpMethod::Get,
                                             OnRequestFinished on_finished = nullptr);

  const std::string& Uri() const { return uri_; }
  HttpMethod MethodType() const { return method_; }

  // Request headers; SetHeader replaces every earlier value of that name (case-insensitive).
  void SetHeader(const std::string& name, const std::string& value);
  void RemoveHeader(const std::string& name);
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }

  // Form fields, kept in the order they were added. POST/PUT/PATCH send them as an
  // application/x-www-form-urlencoded body; other methods append them to the URL's query.
  void AddField(const std::string& name, const std::string& value);
  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
  // Raw body for POST/PUT/PATCH (used when no field was added).
  void SetRawBody(std::string body, std::string content_type);

  // Streamed body: the completion handler receives fragments of at most fragment_size bytes.
  // The client holds at most two fragments per request before the handler has taken them
  // (the transfer is paused meanwhile), so memory stays bounded whatever the body's size.
  void EnableStreaming(size_t fragment_size);
  bool IsStreaming() const { return fragment_size_ > 0; }
  size_t StreamFragmentSize() const { return fragment_size_; }

  // Keep-alive on (default) lets the connection be reused; off sends "Connection: close".
  void SetKeepAlive(bool on) { keep_alive_ = on; }
  bool IsKeepAlive() const { return keep_alive_; }
  // Caching disabled sends "Cache-Control: no-cache"; the client keeps no response cache.
  void SetDisableCache(bool on) { disable_cache_ = on; }
  bool DisableCache() const { return disable_cache_; }

  // Time-outs; zero means none. Defaults: connect 20 s, total none, stall 30 s (a transfer
  // that receives nothing for that long ends as TimedOut).
  void SetConnectTimeout(std::chrono::milliseconds t) { connect_timeout_ = t; }
  void SetTimeout(std::chrono::milliseconds t) { timeout_ = t; }
  void SetStallTimeout(std::chrono::milliseconds t) { stall_timeout_ = t; }
  std::chrono::milliseconds ConnectTimeout() const { return connect_timeout_; }
  std::chrono::milliseconds Timeout() const { return timeout_; }
  std::chrono::milliseconds StallTimeout() const { return stall_timeout_; }

  // Largest body accepted, in bytes; 0 means no bound. A longer body (declared by
  // Content-Length or received) ends the exchange in State() Error with nothing beyond the bound
  // handed over.
  void SetMaxBodyBytes(int64_t bytes) { max_body_bytes_ = bytes; }
  int64_t MaxBodyBytes() const { return max_body_bytes_; }
  // A transfer that moves fewer than `bytes_per_second` on average over `window` ends as
  // TimedOut (a trickling server); 0 means no such limit.
  void SetLowSpeedLimit(int64_t bytes_per_second, std::chrono::seconds window) {
    low_speed_bytes_ = bytes_per_second;
    low_speed_window_ = window;
  }
  int64_t LowSpeedBytesPerSecond() const { return low_speed_bytes_; }
  std::chrono::seconds LowSpeedWindow() const { return low_speed_window_; }

  // CA bundle file used instead of the system store (tests with their own certificate).
  void SetCaFile(std::string path) { ca_file_ = std::move(path); }
  const std::string& CaFile() const { return ca_file_; }

  // Free text the caller attaches (the message type of a typed HTTP message).
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  const std::string& Tag() const { return tag_; }

  void SetOnFinished(OnRequestFinished handler) { on_finished_ = std::move(handler); }
  void SetOnDownloadProgress(OnDownloadProgress handler) { on_progress_ = std::move(handler); }
  const OnRequestFinished& OnFinished() const { return on_finished_; }
  const OnDownloadProgress& OnProgress() const { return on_progress_; }

  HttpRequestState State() const { return state_; }
  // Status code of the response being received (also inside a progress handler); 0 before its
  // headers have arrived.
  int ResponseStatus() const { return response_status_; }
  // libcurl's text for the failure of the last exchange, "" when none.
  const std::string& ErrorText() const { return error_text_; }

  // Sends through HttpClient::Current(), or through the given client.
  void Send();
  void Send(HttpClient& client);
  // Stops the exchange; no callback follows. Does nothing when it has ended already.
  void Abort();

 private:
  friend class HttpClient;
  explicit HttpRequest(std::string uri, HttpMethod method, OnRequestFinished on_finished);

  std::string uri_;
  HttpMethod method_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::vector<std::pair<std::string, std::string>> fields_;
  std::string raw_body_;
  std::string raw_content_type_;
  size_t fragment_size_ = 0;
  bool keep_alive_ = true;
  bool disable_cache_ = false;
  std::chrono::milliseconds connect_timeout_{20000};
  std::chrono::milliseconds timeout_{0};
  std::chrono::milliseconds stall_timeout_{30000};
  int64_t max_body_bytes_ = 0;
  int64_t low_speed_bytes_ = 0;
  std::chrono::seconds low_speed_window_{0};
  std::string ca_file_;
  std::string tag_;
  OnRequestFinished on_finished_;
  OnDownloadProgress on_progress_;

  HttpRequestState state_ = HttpRequestState::Initial;
  int response_status_ = 0;
  std::string error_text_;
  HttpClient* client_ = nullptr;  // set while in flight
};

}  // namespace hotshell::http
