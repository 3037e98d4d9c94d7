// HttpClient: runs HttpRequests over libcurl's multi interface, driven by Poll() from the
// frame loop, so every request callback runs on the polling (main) thread.
//
// Contract
// - Owner: whoever starts the shell (the player, a test, a benchmark) creates exactly one and
//   keeps it for as long as requests may be sent; the newest live instance is Current(). Its
//   owner calls Poll() once per frame, for example from an engine frame hook:
//     engine.AddFrameHook(engine::FrameStage::Update, [&client] { client.Poll(); });
//   Destroying the client aborts every request still in flight, without callbacks.
// - Thread: Send/Abort/Poll/Wait/SetProxy on the thread that created the client. Not thread-safe.
//   Poll/Wait/RunUntil are not to be called from inside a request callback. Debug builds check
//   the thread and throw std::logic_error on a call from another one.
// - Poll(): moves transfers forward without blocking and runs the callbacks that are due.
//   A poll keeps pumping while data flows, up to its time budget (SetPollBudget, default 4 ms),
//   so a fast download is not limited to two fragments per frame.
// - Wait(timeout): blocks until a socket is ready, a callback is due or the time-out passes;
//   for tests, benchmarks and tools that have no frame loop. RunUntil() combines both with a
//   time bound.
// - Proxy: SetProxy(url) applies to every request sent afterwards; "" removes it (then no proxy
//   at all, also none from the environment).
// - No response cache is kept; redirects are followed (http/https only, at most 10).
// - Kept-alive connections: libcurl notices a connection the server has closed only when it next
//   tries to reuse it, so after a quiet spell such sockets would sit in CLOSE-WAIT. The client
//   tracks the sockets it opens; a Poll() with nothing in flight looks at them (at most every
//   kIdleCheckInterval, so an idle frame makes no system call) and, when it finds one closed by
//   the server (or readable, which an idle HTTP connection never is), closes the idle connections.
//   A Poll() with nothing in flight and no connection open does nothing.
// - Failures: see http_request.h; Poll() rethrows an exception thrown by a callback.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "platform/http/http_request.h"

namespace hotshell::http {

class HttpClient {
 public:
  static constexpr std::chrono::milliseconds kIdleCheckInterval{250};

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The newest live client; nullptr when there is none. Main thread.
  static HttpClient* Current();

  void Send(const std::shared_ptr<HttpRequest>& request);
  void Abort(HttpRequest& request);

  void Poll();
  void Wait(std::chrono::milliseconds timeout);
  // Polls and waits until done() is true or the limit passes; returns done().
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

  void SetProxy(const std::string& url) { proxy_ = url; }
  const std::string& Proxy() const { return proxy_; }
  void SetPollBudget(std::chrono::microseconds budget) { poll_budget_ = budget; }

  // Requests sent and not yet ended.
  size_t InFlight() const;
  // Sockets open to servers: those of transfers in flight and the idle kept-alive ones.
  size_t OpenConnections() const { return sockets_.size(); }

 private:
  struct Transfer;
  void CheckThread() const;
  bool PumpOnce();  // one perform + delivery round; true when any data or event moved
  void Finish(Transfer& t, int curl_result);
  void Remove(Transfer& t);
  Transfer* Find(const HttpRequest& request);
  // With nothing in flight: closes the idle connections when a server has closed one of them.
  void DropDeadConnections();
  static curl_socket_t OpenSocket(void* client, curlsocktype purpose, struct curl_sockaddr* address);
  static int CloseSocket(void* client, curl_socket_t socket);

  void* multi_ = nullptr;  // CURLM*
  std::set<int> sockets_;  // opened through OpenSocket and not yet closed
  std::chrono::steady_clock::time_point next_idle_check_{};
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::string proxy_;
  std::chrono::microseconds poll_budget_{4000};
  std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace hotshell::http
