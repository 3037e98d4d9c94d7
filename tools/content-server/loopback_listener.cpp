#include "content-server/loopback_listener.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace hotshell::tools {

LoopbackListener::LoopbackListener() : server_(std::make_unique<httplib::Server>()) {
  server_->set_keep_alive_max_count(100);
  // An idle kept-alive connection holds a server thread; a short time-out lets Stop() end soon.
  server_->set_keep_alive_timeout(1);
  // An answer goes out as its head and then its body: without this the body of a small answer
  // waits for the client's delayed acknowledgement of the head (40 ms on loopback).
  server_->set_tcp_nodelay(true);
}

LoopbackListener::~LoopbackListener() { StopListening(); }

std::string LoopbackListener::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

int LoopbackListener::Listen(int port) {
  if (thread_.joinable()) throw std::runtime_error("listening already on port " + std::to_string(port_));
  httplib::Server& svr = *server_;
  int bound = port == 0 ? svr.bind_to_any_port("127.0.0.1") : (svr.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port));
  port_ = bound;
  thread_ = std::thread([&svr] { svr.listen_after_bind(); });
  return port_;
}

void LoopbackListener::StopListening() {
  if (!thread_.joinable()) return;
  // stop() only takes effect once the listener runs; wait (bounded) for it to have started.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  server_->stop();
  thread_.join();
}

void LoopbackListener::AddRecord(RequestRecord r) {
  std::lock_guard lock(mutex_);
  records_.push_back(std::move(r));
}

std::vector<RequestRecord> LoopbackListener::Requests() const {
  std::lock_guard lock(mutex_);
  return records_;
}

void LoopbackListener::ClearRequests() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

}  // namespace hotshell::tools
