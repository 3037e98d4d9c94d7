// ContentServer: serves one directory over HTTP on a loopback port, with byte ranges, strong
// validators and If-Range, plus the small JSON test endpoint "/api/echo".
//
// Contract
// - Owner: the program or test that creates it (the player embeds one for `--content DIR`).
//   Start() binds and starts one listener thread; Stop() (also run by the destructor) ends it.
//   A stopped server is not started again.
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

#include <filesystem>
#include <string>
#include <vector>

#include "content-server/loopback_listener.h"

namespace hotshell::tools {

class ContentServer {
 public:
  using Record = RequestRecord;

  explicit ContentServer(std::filesystem::path root);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds 127.0.0.1:port (0 picks a free port) and starts serving; returns the port.
  int Start(int port = 0);
  void Stop();

  int Port() const { return listener_.Port(); }
  std::string BaseUrl() const { return listener_.BaseUrl(); }
  const std::filesystem::path& Root() const { return root_; }

  std::vector<Record> Requests() const { return listener_.Requests(); }
  void ClearRequests() { listener_.ClearRequests(); }

 private:
  void AddRecord(Record r) { listener_.AddRecord(std::move(r)); }

  std::filesystem::path root_;
  LoopbackListener listener_;
  bool started_ = false;
};

}  // namespace hotshell::tools
