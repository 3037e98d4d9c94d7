// LoopbackListener: runs one HTTP server on 127.0.0.1 on its own thread and keeps a log of the
// requests it answered. The content server and the tests' fault server are built on it.
//
// Contract
// - Owner: the server object that contains it. Listen() binds and starts the listener thread;
//   StopListening() (idempotent) ends it and joins the thread.
// - Thread: Listen/StopListening on the owner's thread; Add/Requests/Clear from any thread
//   (guarded by a lock).
// - Failures: Listen() throws std::runtime_error when the port cannot be bound.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace hotshell::tools {

// One answered request, for tests that check what a client asked for.
struct RequestRecord {
  std::string method;
  std::string path;
  std::string range;     // the Range header as sent, "" when none
  std::string if_range;  // the If-Range header as sent, "" when none
  int status = 0;
  uint64_t body_bytes = 0;  // body bytes the server chose to send
};

class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // Binds 127.0.0.1:port (0 picks a free port), starts serving; returns the port.
  int Listen(int port);
  void StopListening();
  bool Listening() const { return thread_.joinable(); }

  httplib::Server& Server() { return *server_; }
  int Port() const { return port_; }
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>"

  void AddRecord(RequestRecord r);
  std::vector<RequestRecord> Requests() const;
  void ClearRequests();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<RequestRecord> records_;
};

}  // namespace hotshell::tools
