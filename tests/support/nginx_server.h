// NginxServer: nginx serving a directory on a free 127.0.0.1 port, for tests of the downloader and
// the update flow against a real HTTP server with range support.
//
// Owner: one test. The constructor writes a configuration into `dir`, starts nginx in the
// foreground and waits (bounded, with inotify - never by sleeping) until nginx has written its
// pid file; the destructor ends it with SIGTERM and reaps it. Thread: the test's thread.
// Failures: the constructor throws std::runtime_error when nginx exits or does not start in time
// (its error log in `dir` tells why). Installed() tells whether a test can run at all.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/free_port.h"

#include "support/stop_child.h"

extern char** environ;

namespace hotshell::testing {

class NginxServer {
 public:
  static constexpr const char* kProgram = "/usr/sbin/nginx";
  static bool Installed() { return std::filesystem::exists(kProgram); }

  // Access log lines: "<status> <body bytes sent> "<Range>" "<If-Range>"".
  NginxServer(const std::filesystem::path& dir, const std::filesystem::path& root) : dir_(dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "tmp");
    port_ = FreeLoopbackPort();
    const std::string d = dir_.string();
    std::ofstream(dir_ / "nginx.conf")
        << "daemon off; master_process off; worker_processes 1;\n"
        << "pid " << d << "/nginx.pid; error_log " << d << "/error.log;\n"
        << "events { worker_connections 64; }\n"
        << "http {\n"
        << "  log_format r '$status $body_bytes_sent \"$http_range\" \"$http_if_range\"';\n"
        << "  access_log " << d << "/access.log r;\n"
        << "  client_body_temp_path " << d << "/tmp; proxy_temp_path " << d << "/tmp;\n"
        << "  fastcgi_temp_path " << d << "/tmp; uwsgi_temp_path " << d << "/tmp; scgi_temp_path " << d << "/tmp;\n"
        << "  server { listen 127.0.0.1:" << port_ << "; root " << root.string() << "; }\n"
        << "}\n";

    const fs::path pidFile = dir_ / "nginx.pid";
    const std::string conf = (dir_ / "nginx.conf").string();
    const std::string prefix = d + "/";
    const std::string errorLog = d + "/error.log";
    std::vector<char*> argv = {const_cast<char*>(kProgram), const_cast<char*>("-p"), const_cast<char*>(prefix.c_str()),
                               const_cast<char*>("-e"), const_cast<char*>(errorLog.c_str()), const_cast<char*>("-c"),
                               const_cast<char*>(conf.c_str()), nullptr};
    const bool up = WaitForFile(
        [&] { return fs::exists(pidFile) && fs::file_size(pidFile) > 0; }, std::chrono::seconds(10), [&] {
          if (::posix_spawn(&pid_, kProgram, nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
            throw std::runtime_error("cannot start nginx");
          }
        });
    if (!up) throw std::runtime_error("nginx did not start; see " + errorLog);
  }
  ~NginxServer() { StopChild(pid_); }
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The access log once it has at least `count` lines (nginx writes a line after it has sent
  // the answer, so it may trail the client's completion); fewer lines when `limit` passes.
  std::vector<std::string> LogLines(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::vector<std::string> lines;
    WaitForFile([&] { return (lines = ReadLines(dir_ / "access.log")).size() >= count; }, limit, nullptr);
    return lines;
  }

 private:
  static std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Watches `dir_` for files being written, runs `start` (when given) once the watch is in
  // place, and waits until `done()` holds or `limit` passes; fails early when nginx exits.
  bool WaitForFile(const std::function<bool()>& done, std::chrono::milliseconds limit,
                   const std::function<void()>& start) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0) throw std::runtime_error("inotify_init1 failed");
    ::inotify_add_watch(watch, dir_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY);
    if (start) start();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ok = false;
    for (;;) {
      if (done()) {
        ok = true;
        break;
      }
      int status = 0;
      if (pid_ <= 0) break;
      if (::waitpid(pid_, &status, WNOHANG) != 0) {  // nginx ended (and is reaped)
        pid_ = 0;
        break;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{watch, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 100)));
      char buf[4096];
      while (::read(watch, buf, sizeof(buf)) > 0) {
      }
    }
    ::close(watch);
    return ok;
  }

  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace hotshell::testing
