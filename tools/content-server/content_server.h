// ContentServer: serves one directory over HTTP on a loopback port, with byte ranges, strong
// validators and If-Range, plus the small JSON test endpoint "/api/echo".
//
// Contract
// - Owner: the program or test that creates it (the player embeds one for `--content DIR`).
//   Start() binds and starts one listener thread; Stop() (also run by the destructor) ends it.
// - Thread: Start/Stop/BaseUrl on the owner's thread; requests are served on the server's
//   threads; Requests() may be called from any thread (guarded by a lock).
// - Files: GET/HEAD "/<path>" answers the file below the root. A path with an empty, "." or ".."
//   segment, a backslash, or one that resolves (through links) outside the root is 404; nothing
//   outside the root is ever read. Each file carries a strong ETag (size and modification time)
//   and Last-Modified.
// - Ranges: one range per request ("bytes=a-b", "a-", "-n") gives 206 with Content-Range; an
//   offset at or past the end gives 416 with "Content-Range: bytes */size"; several ranges or bad
//   syntax give the whole file (200). With If-Range, the range is honoured only when the value
//   equals the current ETag or Last-Modified; otherwise the whole file is sent with 200.
// - "/api/echo" (GET or POST, form fields or query): answers application/json
//   {"code":0,"msg":"ok","path":"/api/echo","params":{<field>:<value>,...}}.
// - Failures: Start() throws std::runtime_error when it cannot bind; request errors are answered
//   with 404/405/416/500 and never stop the server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace hotshell::tools {

class ContentServer {
 public:
  // One answered request, for tests that check what a client asked for.
  struct Record {
    std::string method;
    std::string path;
    std::string range;     // the Range header as sent, "" when none
    std::string if_range;  // the If-Range header as sent, "" when none
    int status = 0;
    uint64_t body_bytes = 0;  // body bytes the server chose to send (the range's length)
  };

  explicit ContentServer(std::filesystem::path root);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds 127.0.0.1:port (0 picks a free port) and starts serving; returns the port.
  int Start(int port = 0);
  void Stop();

  int Port() const { return port_; }
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>"
  const std::filesystem::path& Root() const { return root_; }

  std::vector<Record> Requests() const;
  void ClearRequests();

 private:
  void AddRecord(Record r);

  std::filesystem::path root_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

}  // namespace hotshell::tools
