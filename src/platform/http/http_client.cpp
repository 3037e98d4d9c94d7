#include "platform/http/http_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <strings.h>

#include "platform/http/http_internal.h"

namespace hotshell::http {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Live clients in construction order; the last one is Current().
std::vector<HttpClient*>& LiveClients() {
  static std::vector<HttpClient*> live;
  return live;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

std::string UrlEncodeFields(CURL* easy, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    char* n = Curl().easy_escape(easy, name.data(), static_cast<int>(name.size()));
    char* v = Curl().easy_escape(easy, value.data(), static_cast<int>(value.size()));
    if (!out.empty()) out += '&';
    out += n ? n : "";
    out += '=';
    out += v ? v : "";
    Curl().free(n);
    Curl().free(v);
  }
  return out;
}

}  // namespace

// One request in flight: the curl handle and what has been received but not yet handed over.
struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  std::string body;
  char error[CURL_ERROR_SIZE] = {};

  HttpResponse response;           // status, headers and (not streaming) the body
  std::vector<HttpResponse::Bytes> ready;  // complete fragments not yet handed over
  HttpResponse::Bytes partial;     // the fragment being filled
  size_t buffered = 0;             // bytes in ready + partial
  bool paused = false;
  bool new_status_line = false;

  int64_t received = 0;            // body bytes taken from curl
  int64_t reported = 0;            // last value given to the progress handler
  SteadyClock::time_point last_activity = SteadyClock::now();

  bool done = false;
  CURLcode result = CURLE_OK;
  bool stalled = false;
  bool too_large = false;  // the body passed the request's bound

  ~Transfer() {
    if (easy) Curl().easy_cleanup(easy);
    if (header_list) Curl().slist_free_all(header_list);
  }

  bool HasDue() const { return done || stalled || paused || !ready.empty() || received != reported; }

  static size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * n;
    std::string_view line(data, len);
    t->last_activity = SteadyClock::now();
    if (line.starts_with("HTTP/")) {
      // A new response begins (redirect, 100 Continue): only the last one's headers count.
      t->response.headers_.clear();
      return len;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return len;
    t->response.headers_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return len;
  }

  static size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * n;
    t->last_activity = SteadyClock::now();
    const int64_t max = t->request->MaxBodyBytes();
    if (max > 0 && t->received + static_cast<int64_t>(len) > max) {
      t->too_large = true;
      return 0;  // ends the transfer with a write error
    }
    size_t frag = t->request->StreamFragmentSize();
    if (frag == 0) {
      t->response.data_.insert(t->response.data_.end(), data, data + len);
      t->received += static_cast<int64_t>(len);
      return len;
    }
    // Hold at most two fragments until the handler has taken the complete ones.
    if (!t->ready.empty() && t->buffered + len > 2 * frag) {
      t->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    const char* p = data;
    size_t left = len;
    while (left > 0) {
      if (t->partial.capacity() < frag) t->partial.reserve(frag);
      size_t take = std::min(left, frag - t->partial.size());
      t->partial.insert(t->partial.end(), p, p + take);
      p += take;
      left -= take;
      if (t->partial.size() == frag) {
        t->ready.push_back(std::move(t->partial));
        t->partial = {};
      }
    }
    t->buffered += len;
    t->received += static_cast<int64_t>(len);
    return len;
  }
};

HttpClient::HttpClient() {
  multi_ = Curl().multi_init();
  if (multi_ == nullptr) throw std::runtime_error("HttpClient: curl_multi_init failed");
  LiveClients().push_back(this);
}

HttpClient::~HttpClient() {
  for (auto& t : transfers_) {
    Curl().multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    t->request->state_ = HttpRequestState::Aborted;
    t->request->client_ = nullptr;
  }
  transfers_.clear();
  Curl().multi_cleanup(static_cast<CURLM*>(multi_));
  std::erase(LiveClients(), this);
}

curl_socket_t HttpClient::OpenSocket(void* client, curlsocktype purpose, struct curl_sockaddr* address) {
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd >= 0) static_cast<HttpClient*>(client)->sockets_.insert(fd);
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int HttpClient::CloseSocket(void* client, curl_socket_t socket) {
  static_cast<HttpClient*>(client)->sockets_.erase(socket);
  return ::close(socket);
}

void HttpClient::DropDeadConnections() {
  if (!transfers_.empty() || sockets_.empty()) return;
  const auto now = SteadyClock::now();
  if (now < next_idle_check_) return;
  next_idle_check_ = now + kIdleCheckInterval;
  bool dead = false;
  for (int fd : sockets_) {
    pollfd p{fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
    dead = dead || (::poll(&p, 1, 0) > 0 && p.revents != 0);
  }
  if (!dead) return;
  // libcurl offers no way to drop one cached connection; a fresh multi handle closes them all
  // (the healthy ones are opened again when needed).
  Curl().multi_cleanup(static_cast<CURLM*>(multi_));
  multi_ = Curl().multi_init();
  if (multi_ == nullptr) throw std::runtime_error("HttpClient: curl_multi_init failed");
}

HttpClient* HttpClient::Current() { return LiveClients().empty() ? nullptr : LiveClients().back(); }

void HttpClient::CheckThread() const {
#ifndef NDEBUG
  if (std::this_thread::get_id() != owner_) throw std::logic_error("HttpClient used from another thread");
#endif
}

[[gnu::hot]] size_t HttpClient::InFlight() const { return transfers_.size(); }

HttpClient::Transfer* HttpClient::Find(const HttpRequest& request) {
  for (auto& t : transfers_) {
    if (t->request.get() == &request) return t.get();
  }
  return nullptr;
}

void HttpClient::Send(const std::shared_ptr<HttpRequest>& request) {
  CheckThread();
  if (!request) throw std::invalid_argument("HttpClient::Send: null request");
  if (request->state_ != HttpRequestState::Initial) throw std::logic_error("HttpClient::Send: request sent already");
  const std::string& uri = request->Uri();
  if (!internal::StartsWithNoCase(uri, "http://") && !internal::StartsWithNoCase(uri, "https://")) {
    throw std::invalid_argument("HttpClient::Send: not an http(s) URL: " + uri);
  }

  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->easy = Curl().easy_init();
  if (t->easy == nullptr) throw std::runtime_error("HttpClient::Send: curl_easy_init failed");
  CURL* e = t->easy;

  const HttpMethod method = request->MethodType();
  const bool has_body = method == HttpMethod::Post || method == HttpMethod::Put || method == HttpMethod::Patch;
  std::string url = uri;
  std::string content_type;
  if (!request->Fields().empty()) {
    std::string encoded = UrlEncodeFields(e, request->Fields());
    if (has_body) {
      t->body = std::move(encoded);
      content_type = "application/x-www-form-urlencoded";
    } else {
      url += (url.find('?') == std::string::npos) ? '?' : '&';
      url += encoded;
    }
  } else if (has_body) {
    t->body = request->raw_body_;
    content_type = request->raw_content_type_;
  }

  Curl().easy_setopt(e, CURLOPT_URL, url.c_str());
  Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request->CaFile().empty()) Curl().easy_setopt(e, CURLOPT_CAINFO, request->CaFile().c_str());
  // An empty proxy string disables proxies, also those named by the environment.
  Curl().easy_setopt(e, CURLOPT_PROXY, proxy_.c_str());
  Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  Curl().easy_setopt(e, CURLOPT_PRIVATE, t.get());
  Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  Curl().easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  Curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  Curl().easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &HttpClient::OpenSocket);
  Curl().easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);
  Curl().easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &HttpClient::CloseSocket);
  Curl().easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
  long buffer = request->IsStreaming()
                    ? static_cast<long>(std::clamp<size_t>(request->StreamFragmentSize(), 16 * 1024, 512 * 1024))
                    : 128L * 1024;
  Curl().easy_setopt(e, CURLOPT_BUFFERSIZE, buffer);
  if (request->ConnectTimeout().count() > 0) {
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request->ConnectTimeout().count()));
  }
  if (request->Timeout().count() > 0) {
    Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request->Timeout().count()));
  }
  if (request->MaxBodyBytes() > 0) {
    Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->MaxBodyBytes()));
  }
  if (request->LowSpeedBytesPerSecond() > 0 && request->LowSpeedWindow().count() > 0) {
    Curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request->LowSpeedBytesPerSecond()));
    Curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request->LowSpeedWindow().count()));
  }

  switch (method) {
    case HttpMethod::Get: Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Head: Curl().easy_setopt(e, CURLOPT_NOBODY, 1L); break;
    case HttpMethod::Post: Curl().easy_setopt(e, CURLOPT_POST, 1L); break;
    case HttpMethod::Put: Curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT"); break;
    case HttpMethod::Delete: Curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    case HttpMethod::Patch: Curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PATCH"); break;
  }
  if (has_body) {
    Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    Curl().easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
  }

  auto add_header = [&](const std::string& line) { t->header_list = Curl().slist_append(t->header_list, line.c_str()); };
  add_header("Expect:");  // no 100-continue round trip for small form bodies
  if (!content_type.empty()) add_header("Content-Type: " + content_type);
  if (!request->IsKeepAlive()) {
    Curl().easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    add_header("Connection: close");
  }
  if (request->DisableCache()) add_header("Cache-Control: no-cache");
  for (const auto& [name, value] : request->Headers()) {
    add_header(value.empty() ? name + ";" : name + ": " + value);
  }
  Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t->header_list);

  if (Curl().multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    throw std::runtime_error("HttpClient::Send: curl_multi_add_handle failed");
  }
  request->state_ = HttpRequestState::Queued;
  request->error_text_.clear();
  request->client_ = this;
  transfers_.push_back(std::move(t));
}

void HttpClient::Remove(Transfer& t) {
  Curl().multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
  t.request->client_ = nullptr;
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& p) { return p.get() == &t; });
  if (it != transfers_.end()) transfers_.erase(it);
}

void HttpClient::Abort(HttpRequest& request) {
  CheckThread();
  Transfer* t = Find(request);
  if (t == nullptr) return;
  request.state_ = HttpRequestState::Aborted;
  Remove(*t);
}

void HttpClient::Finish(Transfer& t, int curl_result) {
  std::shared_ptr<HttpRequest> request = t.request;  // keeps the request through its callbacks
  HttpRequest& r = *request;
  auto code = static_cast<CURLcode>(curl_result);
  bool ok = code == CURLE_OK && !t.stalled;
  long status = 0;
  Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  // A streamed body that ends early: what did arrive is handed over first as one more batch, so
  // that a resumable download keeps every byte it received. The request is still in flight
  // during that run, so an Abort() or an exception from it ends the request as from any batch.
  if (!ok && r.IsStreaming() && t.buffered > 0 && r.on_finished_) {
    HttpResponse last_batch;
    last_batch.status_code_ = static_cast<int>(status);
    last_batch.headers_ = t.response.headers_;
    last_batch.fragments_ = std::move(t.ready);
    if (!t.partial.empty()) last_batch.fragments_.push_back(std::move(t.partial));
    r.on_finished_(r, &last_batch);
    if (Find(r) == nullptr) return;  // aborted from that run: no further callback
  }
  HttpResponse response;
  if (ok) {
    response = std::move(t.response);
    response.status_code_ = static_cast<int>(status);
    response.streaming_finished_ = true;
    if (r.IsStreaming()) {
      response.fragments_ = std::move(t.ready);
      if (!t.partial.empty()) response.fragments_.push_back(std::move(t.partial));
    }
    r.state_ = HttpRequestState::Finished;
  } else if (t.stalled) {
    r.state_ = HttpRequestState::TimedOut;
    r.error_text_ = "no data received within the stall time-out";
  } else if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    r.state_ = HttpRequestState::Error;
    r.error_text_ = "the body is longer than " + std::to_string(r.MaxBodyBytes()) + " bytes";
  } else {
    curl_off_t connect_us = 0;
    Curl().easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connect_us);
    if (code == CURLE_OPERATION_TIMEDOUT) {
      r.state_ = connect_us == 0 ? HttpRequestState::ConnectionTimedOut : HttpRequestState::TimedOut;
    } else {
      r.state_ = HttpRequestState::Error;
    }
    r.error_text_ = t.error[0] ? t.error : Curl().easy_strerror(code);
  }
  Remove(t);
  if (r.on_finished_) r.on_finished_(r, ok ? &response : nullptr);
}

bool HttpClient::PumpOnce() {
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  Curl().multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = Curl().multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* priv = nullptr;
    Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* t = static_cast<Transfer*>(priv);
    t->done = true;
    t->result = msg->data.result;
  }

  const auto now = SteadyClock::now();
  std::vector<std::shared_ptr<HttpRequest>> due;
  for (auto& t : transfers_) {
    if (t->request->state_ == HttpRequestState::Queued) t->request->state_ = HttpRequestState::Processing;
    auto stall = t->request->StallTimeout();
    if (!t->done && !t->paused && stall.count() > 0 && now - t->last_activity > stall) t->stalled = true;
    if (t->HasDue()) due.push_back(t->request);
  }

  for (auto& request : due) {
    // Callbacks may abort or send any request: look the transfer up afresh each time.
    Transfer* t = Find(*request);
    if (t == nullptr) continue;
    try {
      long status = 0;
      Curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      request->response_status_ = static_cast<int>(status);
      if (t->received != t->reported) {
        t->reported = t->received;
        if (request->on_progress_) {
          curl_off_t expected = -1;
          Curl().easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
          int64_t received = t->received;
          request->on_progress_(*request, received, expected < 0 ? 0 : static_cast<int64_t>(expected));
          t = Find(*request);
          if (t == nullptr) continue;
        }
      }
      if (t->done || t->stalled) {
        Finish(*t, t->result);
        continue;
      }
      if (!t->ready.empty()) {
        HttpResponse batch;
        batch.status_code_ = static_cast<int>(status);
        batch.headers_ = t->response.headers_;
        batch.fragments_ = std::move(t->ready);
        t->ready.clear();
        t->buffered = t->partial.size();
        if (request->on_finished_) request->on_finished_(*request, &batch);
        t = Find(*request);
        if (t == nullptr) continue;
      }
      if (t->paused) {
        t->paused = false;
        t->last_activity = SteadyClock::now();
        Curl().easy_pause(t->easy, CURLPAUSE_CONT);
      }
    } catch (...) {
      if (Transfer* again = Find(*request)) {
        request->state_ = HttpRequestState::Aborted;
        Remove(*again);
      }
      throw;
    }
  }
  return !due.empty();
}

[[gnu::hot]] void HttpClient::Poll() {
  CheckThread();
  // Nothing in flight (most frames): no callback can be due, and libcurl has nothing to do.
  if (transfers_.empty()) {
    DropDeadConnections();
    return;
  }
  const auto start = SteadyClock::now();
  while (PumpOnce()) {
    if (transfers_.empty() || SteadyClock::now() - start >= poll_budget_) break;
  }
  DropDeadConnections();
}

void HttpClient::Wait(std::chrono::milliseconds timeout) {
  CheckThread();
  for (auto& t : transfers_) {
    if (t->HasDue()) return;
  }
  int ms = static_cast<int>(std::max<int64_t>(0, timeout.count()));
  // Wake in time to notice a stalled transfer.
  for (auto& t : transfers_) {
    auto stall = t->request->StallTimeout();
    if (stall.count() > 0) {
      auto until = std::chrono::duration_cast<std::chrono::milliseconds>(
                       t->last_activity + stall - SteadyClock::now()).count() + 1;
      ms = static_cast<int>(std::clamp<int64_t>(until, 0, ms));
    }
  }
  int numfds = 0;
  Curl().multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, &numfds);
}

bool HttpClient::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = SteadyClock::now() + limit;
  while (!done()) {
    auto now = SteadyClock::now();
    if (now >= deadline) return false;
    Poll();
    if (done()) break;
    Wait(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                  std::chrono::milliseconds(50)));
  }
  return true;
}

}  // namespace hotshell::http
