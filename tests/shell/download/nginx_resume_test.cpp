// DownLoadManager resuming against nginx, started by the test on a loopback port with a
// generated configuration (NginxServer).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>

#include "support/nginx_server.h"
#include "support/files.h"
#include "platform/engine/app_paths.h"
#include "platform/http/http_client.h"
#include "shell/down_load_manager.h"
#include "util/path_utils.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

using testing::RandomBytes;
using testing::WriteBytes;

// Runs the manager against a real nginx, with a stop and a resume in each test. StopAfter leaves a
// stored part, Resume finishes it, and the access log tells which answer nginx gave.
class NginxResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here bypasses the test body but not TearDown, which then finds dir_ empty and
    // nginx_ unset and has to cope with both.
    if (!testing::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
    dir_ = fs::temp_directory_path() / ("nginx_resume_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "root" / "m");
    fs::create_directories(dir_ / "data");
    engine::AppPaths::SetPersistentDataPath((dir_ / "data").string());
    nginx_.emplace(dir_ / "nginx", dir_ / "root");
    file_ = RandomBytes(16 * 65536 + 321, 3);
    WriteBytes(dir_ / "root" / "m" / "big.bin", file_);
  }

  void TearDown() override {
    manager_.reset();
    client_.reset();
    nginx_.reset();
    // A failed test keeps its directory, with nginx's files and the stored part still in it.
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }

  std::string Url() const { return nginx_->BaseUrl() + "/m/big.bin"; }

  fs::path Tmp(const std::string& suffix = "") const { return fs::path(PathUtils::TempPath()) / ("big.bin" + suffix); }

  // A resumable download stopped from its progress handler once `bytes` have arrived.
  void StopAfter(int64_t bytes) {
    bool ended = false;
    // Declared before the call because the progress handler captures it by reference, while the
    // pointer is filled in when HttpDownLoad returns.
    std::shared_ptr<http::HttpRequest> request;
    request = manager_->HttpDownLoad(
        Url(), [&](const std::string&, const Bytes&) { ended = true; }, [&](const std::string&) { ended = true; },
        [&](int64_t got, int64_t) {
          // Further progress may be reported after the threshold is passed, so the state check
          // keeps Abort() from being called twice.
          if (got >= bytes && request->State() != http::HttpRequestState::Aborted) request->Abort();
        },
        "d41d8", true);
    // An abort calls neither end handler, so the request's state is awaited as well; ended becomes
    // true only if the download finished before it could be stopped.
    ASSERT_TRUE(client_->RunUntil([&] { return ended || request->State() == http::HttpRequestState::Aborted; }, 10s));
    ASSERT_FALSE(ended);
    ASSERT_TRUE(fs::exists(Tmp()));
    ASSERT_GT(fs::file_size(Tmp()), 0u);
  }
  Bytes Resume() {
    Bytes got;
    bool done = false;
    // The digest differs from StopAfter's in letter case alone, which must not prevent the resume.
    manager_->HttpDownLoad(
        Url(), [&](const std::string&, const Bytes& b) { got = b, done = true; }, [&](const std::string&) { done = true; },
        nullptr, "D41D8", true);
    EXPECT_TRUE(client_->RunUntil([&] { return done; }, 10s));
    return got;
  }
  // The access log line of the count-th request, once nginx has written it.
  std::string LastLogLine(size_t count) {
    // Too few lines give an empty string, which fails the caller's prefix check instead of reading
    // past the end.
    const std::vector<std::string> lines = nginx_->LogLines(count);
    return lines.size() >= count ? lines[count - 1] : "";
  }

  fs::path dir_;
  std::optional<testing::NginxServer> nginx_;
  Bytes file_;
  std::unique_ptr<http::HttpClient> client_ = std::make_unique<http::HttpClient>();
  std::unique_ptr<DownLoadManager> manager_ = std::make_unique<DownLoadManager>();
};

TEST_F(NginxResumeTest, ResumeFetchesOnlyTheTailWithIfRange) {
  StopAfter(5 * 65536);
  const std::string stored = std::to_string(fs::file_size(Tmp()));
  EXPECT_EQ(Resume(), file_);
  const std::string line = LastLogLine(2);
  // The stored size depends on when the abort took effect, so it is read from disk. With 327680
  // bytes stored, the line would start with 206, then 1048897 - 327680 = 721217, then the range.
  // nginx writes a double quote as \x22, so the If-Range value must open with a quote, as a strong
  // ETag does.
  EXPECT_EQ(line.rfind("206 " + std::to_string(file_.size() - std::stoul(stored)) + " \"bytes=" + stored + "-\" \"\\x22", 0), 0u)
      << line;
}

TEST_F(NginxResumeTest, FileChangedOnTheServerRestartsFromZero) {
  StopAfter(5 * 65536);
  // The new content has the same length, so the size alone cannot reveal the change.
  const Bytes changed = RandomBytes(file_.size(), 4);
  WriteBytes(dir_ / "root" / "m" / "big.bin", changed);
  // A modification time one second later: nginx's ETag and Last-Modified change with it.
  fs::last_write_time(dir_ / "root" / "m" / "big.bin", fs::last_write_time(dir_ / "root" / "m" / "big.bin") + 2s);
  EXPECT_EQ(Resume(), changed);
  EXPECT_EQ(LastLogLine(2).rfind("200 " + std::to_string(changed.size()), 0), 0u) << LastLogLine(2);
}

}  // namespace
}  // namespace hotshell
