// FaultServer: serves in-memory files on a loopback port and misbehaves on request, so that
// download tests can cut bodies, ignore ranges, answer errors or stall.
//
// Contract
// - Owner: a test. Start() binds 127.0.0.1 on a free port and starts the listener thread; Stop()
//   (also the destructor) releases every stalled answer first, then ends the server.
// - Thread: Put/SetFault/Requests from the test's thread, guarded by a lock; answers are
//   written on the server's threads.
// - Files answer like the content server: strong ETag (changes with each Put), ranges, 416,
//   If-Range. A fault set for a path applies to the next `times` requests of it (or to every
//   request when times is 0), then the file is served normally again.
// - Failures: Start() throws std::runtime_error when it cannot bind; unknown paths are 404.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "content-server/loopback_listener.h"

namespace hotshell::tools {

enum class FaultKind {
  kNone,
  kCutAfter,        // declare the full length, send `bytes` bytes of the answer, close
  kIgnoreRange,     // answer the whole file with 200 whatever the Range header says
  kStatus,          // answer `status` (404, 500 ...) with a short text body
  kStall,           // send `bytes` bytes of the answer, then nothing until Stop()
  kRangeFromStart,  // answer a ranged request with 206 "bytes 0-…/size" and the whole file
  kRangeShort,      // answer a ranged request with 206 of only its first `bytes` bytes
  kTrickle,         // send the answer one byte every `bytes` milliseconds (a slow server)
};

// The validators files are answered with.
enum class Validators { kStrong, kWeak, kNone };

struct Fault {
  FaultKind kind = FaultKind::kNone;
  uint64_t bytes = 0;
  int status = 0;
  int times = 1;
};

class FaultServer {
 public:
  using Record = RequestRecord;

  FaultServer();
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int Start();
  void Stop();
  std::string BaseUrl() const { return listener_.BaseUrl(); }

  // Sets (or replaces) the file at `path` ("/a/b.bytes"); a new ETag each time.
  void Put(const std::string& path, std::vector<uint8_t> bytes);
  void SetFault(const std::string& path, Fault fault);
  // Strong ETag (default), weak ETag ("W/..."), or no ETag at all (no validator for If-Range).
  void SetValidators(Validators validators);

  std::vector<Record> Requests() const { return listener_.Requests(); }
  void ClearRequests() { listener_.ClearRequests(); }

 private:
  struct File {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    std::string etag;
    Fault fault;
  };

  LoopbackListener listener_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  Validators validators_ = Validators::kStrong;
  uint64_t generation_ = 0;
  std::map<std::string, File> files_;
};

}  // namespace hotshell::tools
