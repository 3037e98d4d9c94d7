// Transcript: writes the host traffic to a file, one compact JSON object per line, in the order
// the messages pass: {"to":"host","message":...,"answer":...} for a shell call (answer null when
// the host answered nothing) and {"to":"shell","message":...} for a host message. Each line is
// flushed as it is written, so the file is complete up to a crash.
// Thread: Write may be called from any thread (one lock around the file).
// Failures: Open throws std::runtime_error when the file cannot be created; a failed write is
// reported once on stderr and writing stops.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/host/host_bridge.h"

namespace hotshell::app {

class Transcript {
 public:
  explicit Transcript(const std::string& path);
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  void Write(const host::HostTraffic& traffic);
  // The line Write appends for `traffic` (without the newline).
  static std::string Line(const host::HostTraffic& traffic);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace hotshell::app
