// DownLoadManager resuming against nginx, started by the test on a loopback port with a
// generated configuration. nginx writes its pid file once it listens; the test waits for that
// file with inotify (bounded), never by sleeping.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine/app_paths.h"
#include "platform/http/http_client.h"
#include "shell/down_load_manager.h"
#include "util/path_utils.h"

extern char** environ;

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr const char* kNginx = "/usr/sbin/nginx";

Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<std::string> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class NginxResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kNginx)) GTEST_SKIP() << "nginx is not installed";
    dir_ = fs::temp_directory_path() / ("nginx_resume_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "root" / "m");
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "tmp");
    engine::AppPaths::SetPersistentDataPath((dir_ / "data").string());

    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::close(fd);  // nginx binds the port itself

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
        << "  server { listen 127.0.0.1:" << port_ << "; root " << d << "/root; }\n"
        << "}\n";

    const fs::path pid_file = dir_ / "nginx.pid";
    int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ::inotify_add_watch(watch, d.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    std::string conf = (dir_ / "nginx.conf").string();
    std::string prefix = d + "/";
    std::string error_log = d + "/error.log";
    std::vector<char*> argv = {const_cast<char*>(kNginx), const_cast<char*>("-p"), prefix.data(),
                               const_cast<char*>("-e"), error_log.data(), const_cast<char*>("-c"), conf.data(), nullptr};
    ASSERT_EQ(::posix_spawn(&pid_, kNginx, nullptr, nullptr, argv.data(), environ), 0);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(fs::exists(pid_file) && fs::file_size(pid_file) > 0)) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid_, &status, WNOHANG), 0) << "nginx exited; see " << error_log;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      ASSERT_GT(left.count(), 0) << "nginx did not start; see " << error_log;
      pollfd p{watch, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
      char buf[4096];
      while (::read(watch, buf, sizeof(buf)) > 0) {
      }
    }
    ::close(watch);
    file_ = RandomBytes(16 * 65536 + 321, 3);
    WriteBytes(dir_ / "root" / "m" / "big.bin", file_);
  }

  void TearDown() override {
    manager_.reset();
    client_.reset();
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/m/big.bin"; }
  fs::path Tmp(const std::string& suffix = "") const { return fs::path(PathUtils::TempPath()) / ("big.bin" + suffix); }

  // A resumable download stopped from its progress handler once `bytes` have arrived.
  void StopAfter(int64_t bytes) {
    bool ended = false;
    std::shared_ptr<http::HttpRequest> request;
    request = manager_->HttpDownLoad(
        Url(), [&](const std::string&, const Bytes&) { ended = true; }, [&](const std::string&) { ended = true; },
        [&](int64_t got, int64_t) {
          if (got >= bytes && request->State() != http::HttpRequestState::Aborted) request->Abort();
        },
        "d41d8", true);
    ASSERT_TRUE(client_->RunUntil([&] { return ended || request->State() == http::HttpRequestState::Aborted; }, 10s));
    ASSERT_FALSE(ended);
    ASSERT_TRUE(fs::exists(Tmp()));
    ASSERT_GT(fs::file_size(Tmp()), 0u);
  }
  Bytes Resume() {
    Bytes got;
    bool done = false;
    manager_->HttpDownLoad(
        Url(), [&](const std::string&, const Bytes& b) { got = b, done = true; }, [&](const std::string&) { done = true; },
        nullptr, "D41D8", true);
    EXPECT_TRUE(client_->RunUntil([&] { return done; }, 10s));
    return got;
  }
  // The access log line of the last request, once nginx has written it.
  std::string LastLogLine(size_t count) {
    std::vector<std::string> lines;
    client_->RunUntil([&] { return (lines = ReadLines(dir_ / "access.log")).size() >= count; }, 5s);
    return lines.size() >= count ? lines[count - 1] : "";
  }

  fs::path dir_;
  int port_ = 0;
  pid_t pid_ = 0;
  Bytes file_;
  std::unique_ptr<http::HttpClient> client_ = std::make_unique<http::HttpClient>();
  std::unique_ptr<DownLoadManager> manager_ = std::make_unique<DownLoadManager>();
};

TEST_F(NginxResumeTest, ResumeFetchesOnlyTheTailWithIfRange) {
  StopAfter(5 * 65536);
  const std::string stored = std::to_string(fs::file_size(Tmp()));
  EXPECT_EQ(Resume(), file_);
  const std::string line = LastLogLine(2);
  EXPECT_EQ(line.rfind("206 " + std::to_string(file_.size() - std::stoul(stored)) + " \"bytes=" + stored + "-\" \"\\x22", 0), 0u)
      << line;
}

TEST_F(NginxResumeTest, FileChangedOnTheServerRestartsFromZero) {
  StopAfter(5 * 65536);
  const Bytes changed = RandomBytes(file_.size(), 4);
  WriteBytes(dir_ / "root" / "m" / "big.bin", changed);
  // A modification time one second later: nginx's ETag and Last-Modified change with it.
  fs::last_write_time(dir_ / "root" / "m" / "big.bin", fs::last_write_time(dir_ / "root" / "m" / "big.bin") + 2s);
  EXPECT_EQ(Resume(), changed);
  EXPECT_EQ(LastLogLine(2).rfind("200 " + std::to_string(changed.size()), 0), 0u) << LastLogLine(2);
}

}  // namespace
}  // namespace hotshell
