// HttpClient against real loopback servers: the content server, the fault server and a TLS server.
#include "platform/http/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <condition_variable>
#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "content-server/content_server.h"
#include "fault-server/fault_server.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/http/tls_test_certificate.h"
#include "support/files.h"

namespace hotshell::http {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tools::Fault;
using tools::FaultKind;

constexpr auto kLimit = 10s;

// A loopback port that was free a moment ago and has no listener now.
int ClosedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

using hotshell::testing::RandomBytes;

// What one request's callbacks saw.
struct Seen {
  int runs = 0;
  bool ended = false;
  bool null_response = false;
  int status = 0;
  std::vector<uint8_t> body;
  size_t largest_batch = 0;
  size_t largest_fragment = 0;
  std::optional<std::string> content_type;
  std::vector<std::pair<int64_t, int64_t>> progress;
};

std::shared_ptr<HttpRequest> Track(const std::string& url, Seen& seen, size_t fragment = 0) {
  auto req = HttpRequest::Create(url, HttpMethod::Get, [&seen](HttpRequest&, const HttpResponse* r) {
    ++seen.runs;
    if (r == nullptr) {
      seen.ended = seen.null_response = true;
      return;
    }
    seen.status = r->StatusCode();
    seen.content_type = r->GetFirstHeaderValue("CONTENT-type");
    size_t batch = 0;
    for (const auto& f : r->GetStreamedFragments()) {
      batch += f.size();
      seen.largest_fragment = std::max(seen.largest_fragment, f.size());
      seen.body.insert(seen.body.end(), f.begin(), f.end());
    }
    seen.largest_batch = std::max(seen.largest_batch, batch);
    seen.body.insert(seen.body.end(), r->Data().begin(), r->Data().end());
    seen.ended = r->IsStreamingFinished();
  });
  req->SetOnDownloadProgress([&seen](HttpRequest&, int64_t got, int64_t total) { seen.progress.emplace_back(got, total); });
  if (fragment > 0) req->EnableStreaming(fragment);
  return req;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("http_client_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "root" / "m");
    file_ = RandomBytes(300 * 1024 + 17);
    std::ofstream(dir_ / "root" / "m" / "big.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(file_.data()), static_cast<std::streamsize>(file_.size()));
    std::ofstream(dir_ / "root" / "m" / "empty.bin", std::ios::binary);
    content_.emplace(dir_ / "root");
    content_->Start();
    faults_.Start();
  }
  void TearDown() override {
    owned_.reset();  // closes kept-alive connections, so the servers stop at once
    content_.reset();
    faults_.Stop();
    fs::remove_all(dir_);
  }
  bool Run(std::shared_ptr<HttpRequest> req, Seen& seen) {
    req->Send(client_);
    return client_.RunUntil([&] { return seen.ended; }, kLimit);
  }

  fs::path dir_;
  std::vector<uint8_t> file_;
  std::optional<tools::ContentServer> content_;
  tools::FaultServer faults_;
  std::unique_ptr<HttpClient> owned_ = std::make_unique<HttpClient>();
  HttpClient& client_ = *owned_;
};

TEST_F(HttpClientTest, WholeBodyArrivesInOneRunWithHeadersAndProgress) {
  Seen seen;
  auto req = Track(content_->BaseUrl() + "/m/big.bin", seen);
  ASSERT_TRUE(Run(req, seen));
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.body, file_);
  EXPECT_EQ(seen.content_type, "application/octet-stream");
  EXPECT_EQ(req->State(), HttpRequestState::Finished);
  ASSERT_FALSE(seen.progress.empty());
  EXPECT_EQ(seen.progress.back().first, static_cast<int64_t>(file_.size()));
  EXPECT_EQ(seen.progress.back().second, static_cast<int64_t>(file_.size()));
  EXPECT_EQ(client_.InFlight(), 0u);
}

TEST_F(HttpClientTest, StreamingDeliversBoundedBatchesOfFragmentsInOrder) {
  for (size_t fragment : {size_t{16 * 1024}, size_t{65536}, size_t{1 << 20}}) {
    SCOPED_TRACE(fragment);
    Seen seen;
    ASSERT_TRUE(Run(Track(content_->BaseUrl() + "/m/big.bin", seen, fragment), seen));
    EXPECT_EQ(seen.body, file_);
    EXPECT_LE(seen.largest_fragment, fragment);
    EXPECT_LE(seen.largest_batch, 2 * fragment);
    if (fragment < file_.size()) {
      EXPECT_GT(seen.runs, 1);
    }
  }
}

TEST_F(HttpClientTest, EmptyStreamedBodyEndsWithOneRun) {
  Seen seen;
  ASSERT_TRUE(Run(Track(content_->BaseUrl() + "/m/empty.bin", seen, 65536), seen));
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.status, 200);
  EXPECT_TRUE(seen.body.empty());
}

TEST_F(HttpClientTest, RangeHeaderGivesTheTail) {
  Seen seen;
  auto req = Track(content_->BaseUrl() + "/m/big.bin", seen, 65536);
  req->SetHeader("Range", "bytes=300000-");
  ASSERT_TRUE(Run(req, seen));
  EXPECT_EQ(seen.status, 206);
  EXPECT_EQ(seen.body, std::vector<uint8_t>(file_.begin() + 300000, file_.end()));
}

TEST_F(HttpClientTest, FailuresEndWithTheirStateAndNoResponse) {
  // A port that was just free and is closed again.
  int closed_port = ClosedLoopbackPort();
  faults_.Put("/cut", file_);
  faults_.SetFault("/cut", {FaultKind::kCutAfter, 100000, 0, 0});
  faults_.Put("/stall", file_);
  faults_.SetFault("/stall", {FaultKind::kStall, 1000, 0, 0});
  struct Case {
    std::string url;
    HttpRequestState state;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(closed_port) + "/x", HttpRequestState::Error},
      {faults_.BaseUrl() + "/cut", HttpRequestState::Error},
      {faults_.BaseUrl() + "/stall", HttpRequestState::TimedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Seen seen;
    auto req = Track(c.url, seen, 65536);
    req->SetStallTimeout(300ms);
    ASSERT_TRUE(Run(req, seen));
    EXPECT_TRUE(seen.null_response);
    EXPECT_EQ(req->State(), c.state) << ToString(req->State());
    EXPECT_FALSE(req->ErrorText().empty());
  }
}

TEST_F(HttpClientTest, TheBatchBeforeACutBodysFailureCanEndTheRequest) {
  // The body is cut after 100000 bytes: with 64 KiB fragments its last bytes come in one more
  // batch run before the failure run, and that run may abort the request or throw like any other.
  constexpr size_t kCut = 100000;
  faults_.Put("/cut", file_);
  enum class Act { kAbort, kThrow };
  for (Act act : {Act::kAbort, Act::kThrow}) {
    SCOPED_TRACE(act == Act::kAbort ? "abort" : "throw");
    faults_.SetFault("/cut", {FaultKind::kCutAfter, kCut, 0, 1});
    size_t received = 0;
    int later_runs = 0;
    auto req = HttpRequest::Create(faults_.BaseUrl() + "/cut", HttpMethod::Get,
                                   [&, act](HttpRequest& r, const HttpResponse* resp) {
                                     if (received >= kCut || resp == nullptr) {
                                       ++later_runs;
                                       return;
                                     }
                                     for (const auto& f : resp->GetStreamedFragments()) received += f.size();
                                     if (received < kCut) return;
                                     if (act == Act::kAbort) r.Abort();
                                     else throw std::runtime_error("last batch");
                                   });
    req->EnableStreaming(65536);
    bool thrown = false;
    {
      HttpClient client;
      req->Send(client);
      auto deadline = std::chrono::steady_clock::now() + kLimit;
      while (client.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        try {
          client.Poll();
          client.Wait(20ms);
        } catch (const std::runtime_error&) {
          thrown = true;
        }
      }
      EXPECT_EQ(client.InFlight(), 0u);
      client.Poll();
    }
    req->Abort();  // its client is gone: nothing happens
    EXPECT_EQ(received, kCut);
    EXPECT_EQ(later_runs, 0);
    EXPECT_EQ(thrown, act == Act::kThrow);
    EXPECT_EQ(req->State(), HttpRequestState::Aborted) << ToString(req->State());
  }
}

TEST_F(HttpClientTest, ErrorStatusIsAFinishedResponseThatIsNoSuccess) {
  faults_.Put("/e", {1, 2, 3});
  for (int status : {404, 500}) {
    faults_.SetFault("/e", {FaultKind::kStatus, 0, status, 1});
    Seen seen;
    auto req = Track(faults_.BaseUrl() + "/e", seen);
    ASSERT_TRUE(Run(req, seen));
    EXPECT_EQ(seen.status, status);
    EXPECT_EQ(req->State(), HttpRequestState::Finished);
  }
}

TEST_F(HttpClientTest, AbortStopsEveryFurtherCallback) {
  // Right after sending.
  Seen early;
  auto a = Track(content_->BaseUrl() + "/m/big.bin", early, 16384);
  a->Send(client_);
  a->Abort();
  EXPECT_EQ(a->State(), HttpRequestState::Aborted);
  // From inside the first batch.
  Seen inside;
  auto b = Track(content_->BaseUrl() + "/m/big.bin", inside, 16384);
  auto handler = b->OnFinished();
  b->SetOnFinished([&, handler](HttpRequest& r, const HttpResponse* resp) {
    handler(r, resp);
    r.Abort();
  });
  b->Send(client_);
  ASSERT_TRUE(client_.RunUntil([&] { return inside.runs > 0; }, kLimit));
  EXPECT_TRUE(client_.RunUntil([&] { return client_.InFlight() == 0; }, kLimit));
  client_.Poll();
  EXPECT_EQ(early.runs, 0);
  EXPECT_EQ(inside.runs, 1);
  EXPECT_EQ(b->State(), HttpRequestState::Aborted);
}

TEST_F(HttpClientTest, FormFieldsGoInTheBodyForPostAndTheQueryForGet) {
  for (HttpMethod method : {HttpMethod::Post, HttpMethod::Get}) {
    Seen seen;
    auto req = Track(content_->BaseUrl() + "/api/echo", seen);
    auto handler = req->OnFinished();
    req = HttpRequest::Create(req->Uri(), method, handler);
    req->AddField("name", "a b&c");
    req->AddField("id", "7");
    req->SetKeepAlive(false);
    req->SetDisableCache(true);
    ASSERT_TRUE(Run(req, seen));
    auto json = nlohmann::json::parse(seen.body);
    EXPECT_EQ(json["params"]["name"], "a b&c");
    EXPECT_EQ(json["params"]["id"], "7");
    EXPECT_EQ(content_->Requests().back().method, method == HttpMethod::Post ? "POST" : "GET");
  }
}

TEST_F(HttpClientTest, GlobalProxyCarriesLaterRequestsUntilRemoved) {
  faults_.Put("/direct", {9});
  client_.SetProxy(faults_.BaseUrl());
  Seen proxied;
  ASSERT_TRUE(Run(Track("http://proxied.invalid/via", proxied), proxied));
  // The name cannot resolve: only the proxy can have answered.
  EXPECT_FALSE(proxied.null_response);
  client_.SetProxy("");
  Seen direct;
  ASSERT_TRUE(Run(Track(faults_.BaseUrl() + "/direct", direct), direct));
  EXPECT_EQ(direct.body, std::vector<uint8_t>{9});
}

TEST_F(HttpClientTest, TlsPeerIsVerified) {
  auto tls = testing::WriteSelfSignedCertificate(dir_);
  httplib::SSLServer server(tls.certificate.c_str(), tls.key.c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (!server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/hello";

  Seen untrusted;
  auto a = Track(url, untrusted);
  ASSERT_TRUE(Run(a, untrusted));
  EXPECT_TRUE(untrusted.null_response);
  EXPECT_EQ(a->State(), HttpRequestState::Error);

  Seen trusted;
  auto b = Track(url, trusted);
  b->SetCaFile(tls.certificate.string());
  ASSERT_TRUE(Run(b, trusted));
  EXPECT_EQ(std::string(trusted.body.begin(), trusted.body.end()), "hi");

  owned_.reset();
  server.stop();
  thread.join();
}

TEST_F(HttpClientTest, FrameLoopPollingRunsCallbacksInsideFramesOnItsThread) {
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine(clock);
  bool in_frame = false;
  int outside_frame_calls = 0;
  std::set<std::thread::id> threads;
  engine.AddFrameHook(engine::FrameStage::Update, [&] {
    in_frame = true;
    client_.Poll();
    in_frame = false;
  });
  Seen seen;
  auto req = Track(content_->BaseUrl() + "/m/big.bin", seen, 65536);
  auto note = [&] {
    threads.insert(std::this_thread::get_id());
    if (!in_frame) ++outside_frame_calls;
  };
  auto finished = req->OnFinished();
  req->SetOnFinished([&, finished](HttpRequest& r, const HttpResponse* resp) { note(), finished(r, resp); });
  req->SetOnDownloadProgress([&](HttpRequest&, int64_t, int64_t) { note(); });
  req->Send(client_);
  for (int frame = 0; frame < 2000 && !seen.ended; ++frame) {
    clock->Advance(1.0 / 60);
    engine.Tick();
    if (!seen.ended) client_.Wait(20ms);
  }
  ASSERT_TRUE(seen.ended);
  EXPECT_EQ(seen.body, file_);
  EXPECT_EQ(outside_frame_calls, 0);
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

// A server that answers one kept-alive request on one connection and closes it when told to.
class OneAnswerServer {
 public:
  OneAnswerServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(listen_, 1);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      const int fd = ::accept(listen_, nullptr, nullptr);
      std::string request;
      char buf[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
      (void)!::write(fd, answer.data(), answer.size());
      std::unique_lock lock(mutex_);
      told_.wait(lock, [this] { return close_; });
      ::close(fd);
    });
  }
  ~OneAnswerServer() {
    Close();
    thread_.join();
    ::close(listen_);
  }
  void Close() {
    std::lock_guard lock(mutex_);
    close_ = true;
    told_.notify_all();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

 private:
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable told_;
  bool close_ = false;
};

// A kept-alive connection stays open while the server keeps it, and is closed once the server
// has closed its end, instead of lingering in CLOSE-WAIT until the next request.
TEST_F(HttpClientTest, IdleConnectionClosedByTheServerIsClosedHereToo) {
  OneAnswerServer server;
  Seen seen;
  ASSERT_TRUE(Run(Track(server.Url(), seen), seen));
  EXPECT_EQ(std::string(seen.body.begin(), seen.body.end()), "ok");
  client_.Poll();
  EXPECT_EQ(client_.OpenConnections(), 1u);  // healthy and idle: kept for reuse
  server.Close();
  EXPECT_TRUE(client_.RunUntil([&] { return client_.OpenConnections() == 0; }, kLimit));
}

TEST_F(HttpClientTest, CurrentIsTheNewestLiveClient) {
  EXPECT_EQ(HttpClient::Current(), &client_);
  auto a = std::make_unique<HttpClient>();
  auto b = std::make_unique<HttpClient>();
  EXPECT_EQ(HttpClient::Current(), b.get());
  a.reset();  // out of order
  EXPECT_EQ(HttpClient::Current(), b.get());
  b.reset();
  EXPECT_EQ(HttpClient::Current(), &client_);
}

TEST_F(HttpClientTest, MisuseThrowsAndAThrowingHandlerEndsItsRequest) {
  EXPECT_THROW(HttpRequest::Create("file:///etc/passwd")->Send(client_), std::invalid_argument);
  auto req = HttpRequest::Create(content_->BaseUrl() + "/m/big.bin", HttpMethod::Get,
                                 [](HttpRequest&, const HttpResponse*) { throw std::runtime_error("handler"); });
  req->EnableStreaming(16384);
  req->Send(client_);
  EXPECT_THROW(req->Send(client_), std::logic_error);
  bool thrown = false;
  auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (!thrown && std::chrono::steady_clock::now() < deadline) {
    try {
      client_.Poll();
      client_.Wait(50ms);
    } catch (const std::runtime_error&) {
      thrown = true;
    }
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(req->State(), HttpRequestState::Aborted);
  EXPECT_EQ(client_.InFlight(), 0u);
#ifndef NDEBUG
  std::thread other([&] { EXPECT_THROW(client_.Poll(), std::logic_error); });
  other.join();
#endif
}

}  // namespace
}  // namespace hotshell::http
