#include "net/socket_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "logging/log_utils.h"
#include "net/frame_format.h"
#include "support/game_server_process.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "timers/timer_manager.h"
#include "util/global.h"

namespace hotshell {
namespace {

using namespace std::chrono_literals;
using testing::GameServerProcess;
using Id = TcpMessage::MessageId;

TcpMessage Command(const std::string& cmd, std::vector<std::pair<std::string, std::string>> params = {}) {
  auto body = std::make_shared<CSCommandMessage>();
  body->set_cmd(cmd);
  for (auto& [key, val] : params) {
    Param* p = body->add_param();
    p->set_key(key);
    p->set_val(val);
  }
  return TcpMessage(Id::COMMAND, body);
}

const SCCommonMessage& Common(const std::shared_ptr<TcpMessage>& m) {
  return dynamic_cast<const SCCommonMessage&>(*m->message);
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// A listener on 127.0.0.1 that the test itself serves; `port` is where it listens.
int LoopbackListener(int backlog, int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, backlog) != 0) {
    close(fd);
    return -1;
  }
  socklen_t len = sizeof(addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A plain socket connected to 127.0.0.1:`port` (the connect completes once the listener's
// backlog has room), or -1.
int PlainConnect(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads exactly `size` bytes from `fd`; stops short when the peer ends or `limit` passes.
std::vector<uint8_t> ReadBytes(int fd, size_t size, std::chrono::milliseconds limit) {
  std::vector<uint8_t> out(size);
  size_t done = 0;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (done < size) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = recv(fd, out.data() + done, size - done, 0);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return out;
}

// A console sink that holds every log call whose text contains `pattern` on the thread that
// made it, until Open: a way to keep a connection's thread busy past its stop bound. It keeps the
// text of every call.
class LogGate {
 public:
  explicit LogGate(std::string pattern) : state_(std::make_shared<State>()) {
    state_->pattern = std::move(pattern);
    LogUtils::SetAddLogInConsoleDelegate([s = state_](const ConsoleLogData& entry) { s->Pass(entry.log); });
  }
  ~LogGate() {
    Open();
    LogUtils::SetAddLogInConsoleDelegate({});
  }
  // True once a call is held (at most 5 s).
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, 5s, [&] { return state_->held > 0; });
  }
  bool Holding() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->held > 0 && !state_->open;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->open = true;
    }
    state_->changed.notify_all();
  }
  bool Logged(const std::string& part) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (const std::string& text : state_->texts) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  struct State {
    void Pass(const std::string& text) {
      std::unique_lock<std::mutex> lock(mutex);
      texts.push_back(text);
      if (open || text.find(pattern) == std::string::npos) return;
      ++held;
      changed.notify_all();
      changed.wait(lock, [&] { return open; });
    }
    std::string pattern;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> texts;
    int held = 0;
    bool open = false;
  };
  std::shared_ptr<State> state_;
};

// Threads of this process.
size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Yields until the process has at most `count` threads, at most 5 s.
bool ThreadsDownTo(size_t count) {
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (ThreadCount() > count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return ThreadCount() <= count;
}

class SocketClientTest : public ::testing::Test {
 protected:
  SocketClientTest() {
    engine.Tick();
    engine.time().SetMaximumDeltaTime(1000.0f);  // long test frames are not clamped
  }

  // Connects as a module does: once connected, it sends a command (a module sends AUTH).
  bool ConnectAndTalk(int port) {
    return client.Connect(
        "127.0.0.1", port,
        [this] {
          ++successes;
          client.SendMessage(Command("echo"));
        },
        [this] { ++failures; }, [this](const std::shared_ptr<TcpMessage>& m) { received.push_back(m); });
  }
  // Collects the host-callback reports ("NetError") from here on.
  void ListenForReports() {
    client.SetNetErrorReport([this](const std::string& text) { reports.push_back(text); });
  }
  // Between two attempts of a reconnect sequence: no connection, no attempt running.
  bool WaitingForTheNextAttempt() const { return client.connected() != 1 && !client.reconnectAttemptRunning(); }
  static std::string NetError() {
    return "{\"funName\":\"NetError\",\"methodName\":\"" + Global::strMethodName() + "\"}";
  }

  bool Connect(int port, const std::string& host = "127.0.0.1") {
    return client.Connect(
        host, port, [this] { ++successes; }, [this] { ++failures; },
        [this](const std::shared_ptr<TcpMessage>& m) { received.push_back(m); });
  }
  // One frame as the root component runs it: engine (dispatcher, tweens), timers, socket client.
  void Frame(double seconds = 0.0) {
    clock->Advance(seconds);
    engine.Tick();
    timers.Update();
    client.Update();
  }
  // Runs zero-length frames until `done` holds, at most 5 s of real time.
  template <typename Done>
  bool FramesUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Frame();
      std::this_thread::yield();
    }
    return done();
  }

  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{clock};
  TimerManager timers;
  SocketClient client{&timers};
  int successes = 0;
  int failures = 0;
  std::vector<std::shared_ptr<TcpMessage>> received;
  std::vector<std::string> reports;
};

TEST_F(SocketClientTest, HeartbeatGoesFirstThenQueuedFramesAndTheAnswerIsDispatched) {
  GameServerProcess server;
  ASSERT_NE(server.port(), 0);
  ASSERT_TRUE(Connect(server.port()));
  EXPECT_EQ(successes, 0);  // run on a later frame, not inside Connect
  EXPECT_EQ(client.connected(), 1);
  EXPECT_NE(client.heartTimerId(), Global::INVALID_ULONG);
  TcpMessage echo = Command("echo", {{"a", "1"}, {"b", "2"}});
  client.SendMessage(echo);
  ASSERT_TRUE(FramesUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(received[0]->messageId, Id::SCCOMMONMESSAGE);
  EXPECT_EQ(Common(received[0]).data(), "1,2");
  size_t bodyLength = SocketClient::BuildPackage(echo).size() - 12;
  ASSERT_TRUE(server.WaitForLine("recv 2 " + std::to_string(bodyLength)));
  EXPECT_EQ(server.lines(), (std::vector<std::string>{"accepted 1", "recv 3 0", "recv 2 " + std::to_string(bodyLength)}));

  // The next heartbeat follows 60 s of game time later, not before.
  Frame(59.0);
  Frame(1.0);
  EXPECT_TRUE(server.WaitForLine("recv 3 0", 2));
}

TEST_F(SocketClientTest, TwoMessagesArrivingTogetherAreDispatchedInOrderInOneUpdate) {
  GameServerProcess server;
  ASSERT_TRUE(Connect(server.port()));
  client.SendMessage(Command("push"));
  ASSERT_TRUE(client.WaitForPending(2, 5s));
  Frame();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0]->messageId, Id::PUSH);
  EXPECT_EQ(dynamic_cast<const SCPushMessage&>(*received[0]->message).jsonstr(), "{\"push\":1}");
  EXPECT_EQ(Common(received[1]).data(), "push");
}

TEST_F(SocketClientTest, TimedPushesArriveInOrder) {
  GameServerProcess server({"--push-interval-ms", "10"});
  ASSERT_TRUE(Connect(server.port()));
  ASSERT_TRUE(FramesUntil([&] { return received.size() >= 3; }));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(received[i]->messageId, Id::PUSH);
    EXPECT_EQ(dynamic_cast<const SCPushMessage&>(*received[i]->message).jsonstr(),
              "{\"push\":" + std::to_string(i + 1) + "}");
  }
}

TEST_F(SocketClientTest, LargeBodiesAndOneBytePiecesAreReassembled) {
  for (const char* fault : {"", "split"}) {
    SCOPED_TRACE(fault);
    GameServerProcess server(*fault ? std::vector<std::string>{"--fault", fault} : std::vector<std::string>{});
    received.clear();
    ASSERT_TRUE(Connect(server.port()));
    client.SendMessage(Command("big", {{"size", "3000"}}));
    ASSERT_TRUE(FramesUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(Common(received[0]).data(), std::string(3000, 'x'));
    client.Close();
  }
}

TEST_F(SocketClientTest, DevServerCapsBigAnswersAndStaysUp) {
  GameServerProcess server;
  ASSERT_TRUE(Connect(server.port()));
  struct Case {
    std::string size;
    size_t length;
  } cases[] = {{"12", 12}, {"99999999999999999999999", size_t{1} << 20}, {"-5", 0}, {"7x", 7}};
  for (const Case& c : cases) client.SendMessage(Command("big", {{"size", c.size}}));
  ASSERT_TRUE(FramesUntil([&] { return received.size() == std::size(cases); }));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Common(received[i]).data().size(), cases[i].length) << cases[i].size;
  EXPECT_EQ(client.connected(), 1);
  EXPECT_EQ(successes, 1);
}

TEST_F(SocketClientTest, UnknownIdIsSkippedAndTheConnectionGoesOn) {
  GameServerProcess server({"--fault", "unknown-id"});
  ASSERT_TRUE(Connect(server.port()));
  client.SendMessage(Command("echo", {{"k", "first"}}));
  client.SendMessage(Command("echo", {{"k", "second"}}));
  ASSERT_TRUE(FramesUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(Common(received[0]).data(), "first");
  EXPECT_EQ(Common(received[1]).data(), "second");
  EXPECT_EQ(client.connected(), 1);
  EXPECT_EQ(successes, 1);
}

TEST_F(SocketClientTest, BodyThatDoesNotDecodeIsDeliveredWithoutBody) {
  GameServerProcess server({"--fault", "bad-body"});
  ASSERT_TRUE(Connect(server.port()));
  client.SendMessage(Command("echo"));
  ASSERT_TRUE(FramesUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0]->messageId, Id::SCCOMMONMESSAGE);
  EXPECT_EQ(received[0]->message, nullptr);
}

TEST_F(SocketClientTest, StringThatIsNotUtf8KeepsTheMessage) {
  GameServerProcess server({"--fault", "bad-utf8"});
  ASSERT_TRUE(Connect(server.port()));
  client.SendMessage(Command("echo", {{"k", "kept"}}));
  ASSERT_TRUE(FramesUntil([&] { return received.size() == 1; }));
  ASSERT_NE(received[0]->message, nullptr);
  EXPECT_EQ(Common(received[0]).code(), 200u);
  EXPECT_EQ(Common(received[0]).msg(), "ok\xEF\xBF\xBD\xEF\xBF\xBD(");
  EXPECT_EQ(Common(received[0]).data(), "kept");
  EXPECT_EQ(client.connected(), 1);
}

TEST_F(SocketClientTest, LostFramingReconnects) {
  for (const char* fault : {"bad-flag", "negative-length", "huge-length"}) {
    SCOPED_TRACE(fault);
    GameServerProcess server({"--fault", fault});
    successes = 0;
    received.clear();
    ASSERT_TRUE(Connect(server.port()));
    client.SendMessage(Command("echo"));
    ASSERT_TRUE(FramesUntil([&] { return successes == 2; }));  // the reconnect succeeded
    EXPECT_TRUE(server.WaitForLine("accepted 2"));
    EXPECT_TRUE(received.empty());
    // The new connection has heard nothing yet, so it still counts as the first attempt.
    EXPECT_EQ(client.reconnectTime(), 1);
    client.Close();
  }
}

TEST_F(SocketClientTest, ThreeFailedReconnectsReportOneNetErrorAndStop) {
  std::vector<std::string> reports;
  client.SetNetErrorReport([&](const std::string& text) { reports.push_back(text); });

  // The server takes one connection, closes it after the heartbeat and accepts no other.
  GameServerProcess server({"--close-after", "1", "--accept-limit", "1"});
  ASSERT_TRUE(Connect(server.port()));
  ASSERT_TRUE(FramesUntil([&] { return failures == 1; }));  // first attempt at once
  EXPECT_EQ(client.reconnectTime(), 1);
  Frame(4.9);
  EXPECT_EQ(failures, 1);
  Frame(0.1);  // 5 s later: second attempt
  ASSERT_TRUE(FramesUntil([&] { return failures == 2; }));
  Frame(5.0);  // third attempt, then the report
  ASSERT_TRUE(FramesUntil([&] { return failures == 3 && !reports.empty(); }));
  for (int i = 0; i < 6; ++i) Frame(5.0);
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(reports, std::vector<std::string>{"{\"funName\":\"NetError\",\"methodName\":\"" + Global::strMethodName() + "\"}"});
  EXPECT_EQ(client.connected(), -1);
  EXPECT_EQ(client.heartTimerId(), Global::INVALID_ULONG);
}

TEST_F(SocketClientTest, ServerThatNeverSendsAFrameGetsThreeAttemptsFiveSecondsApartThenOneNetError) {
  // Each of these servers accepts every connection and ends it before a single whole frame
  // reached the client: every connection counts as a failed attempt, however quickly it came.
  for (const char* fault :
       {"accept-close", "garbage", "mid-frame", "bad-flag", "negative-length", "huge-length", "over-bound"}) {
    SCOPED_TRACE(fault);
    successes = failures = 0;
    reports.clear();
    ListenForReports();
    GameServerProcess server({"--fault", fault, "--quiet"});
    ASSERT_TRUE(ConnectAndTalk(server.port()));
    // The script's own connection ends: the first attempt follows at once.
    ASSERT_TRUE(FramesUntil([&] { return successes == 2 && WaitingForTheNextAttempt(); }));
    EXPECT_EQ(client.reconnectTime(), 1);
    Frame(4.9);
    Frame();
    EXPECT_TRUE(WaitingForTheNextAttempt());
    Frame(0.1);  // 5 s later: the second attempt
    ASSERT_TRUE(FramesUntil([&] { return successes == 3 && WaitingForTheNextAttempt(); }));
    EXPECT_EQ(client.reconnectTime(), 2);
    Frame(5.0);  // the third, then the report
    ASSERT_TRUE(FramesUntil([&] { return successes == 4 && !reports.empty(); }));
    for (int i = 0; i < 6; ++i) Frame(5.0);
    EXPECT_EQ(successes, 4);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(reports, std::vector<std::string>{NetError()});
    EXPECT_TRUE(WaitingForTheNextAttempt());
    EXPECT_TRUE(server.WaitForLine("accepted 4"));
    client.Close();
  }
}

TEST_F(SocketClientTest, OneLossThatBothThreadsNoticeLeadsToOneReconnectSequence) {
  ListenForReports();
  // The server answers the command, closes, and accepts no other connection.
  GameServerProcess server({"--close-after", "2", "--accept-limit", "1"});
  ASSERT_TRUE(Connect(server.port()));
  client.SendMessage(Command("echo"));
  ASSERT_TRUE(client.WaitForPending(1, 5s));  // the connection was heard
  ASSERT_TRUE(server.WaitForLine("closed 1"));
  // The send side runs into the loss too, while the receive side sees the close.
  for (int i = 0; i < 4; ++i) client.SendMessage(Command("sink", {{"fill", std::string(64 * 1024, 'f')}}));
  ASSERT_TRUE(FramesUntil([&] { return failures == 1; }));  // first attempt at once: refused
  EXPECT_EQ(received.size(), 1u);  // the answer that came before the loss is delivered
  EXPECT_EQ(client.reconnectTime(), 1);
  Frame(4.9);
  Frame();
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(WaitingForTheNextAttempt());
  Frame(0.1);
  ASSERT_TRUE(FramesUntil([&] { return failures == 2; }));
  Frame(5.0);
  ASSERT_TRUE(FramesUntil([&] { return failures == 3 && !reports.empty(); }));
  for (int i = 0; i < 6; ++i) Frame(5.0);
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(reports, std::vector<std::string>{NetError()});
}

TEST_F(SocketClientTest, ReconnectAttemptRunsOffTheFrameLoopAndCloseEndsIt) {
  // A listener whose backlog is full once the client's first connection is taken: the attempt
  // after the loss gets no answer and would wait its whole 5 s.
  int port = 0;
  int listener = LoopbackListener(0, port);
  ASSERT_GE(listener, 0);
  ListenForReports();
  ASSERT_TRUE(Connect(port));
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  int occupant = PlainConnect(port);
  ASSERT_GE(occupant, 0);
  close(peer);

  // The frame that handles the loss returns while the attempt is still waiting for an answer.
  ASSERT_TRUE(FramesUntil([&] { return client.reconnectAttemptRunning(); }));
  EXPECT_EQ(client.reconnectTime(), 1);
  EXPECT_EQ(client.connected(), -1);
  client.Close();
  EXPECT_FALSE(client.reconnectAttemptRunning());
  for (int i = 0; i < 4; ++i) Frame(5.0);
  EXPECT_EQ(failures, 0);  // an attempt that Close ended reports nothing
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(WaitingForTheNextAttempt());
  close(occupant);
  close(listener);
}

TEST_F(SocketClientTest, CloseEndsAReconnectThatConnectedBeforeTheFrameLoopTookIt) {
  // Drops the first connection after its heartbeat and command; the reconnect is accepted.
  GameServerProcess server({"--close-after", "2"});
  const size_t threadsBefore = ThreadCount();
  ASSERT_TRUE(ConnectAndTalk(server.port()));
  ASSERT_TRUE(FramesUntil([&] { return client.reconnectAttemptRunning(); }));
  // The attempt has connected (and started its connection) off the frame loop; no frame has
  // taken it yet when Close comes.
  ASSERT_TRUE(server.WaitForLine("accepted 2"));
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!client.reconnectAttemptFinished() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(client.reconnectAttemptFinished());
  client.Close();
  EXPECT_TRUE(server.WaitForLine("closed 2"));
  for (int i = 0; i < 3; ++i) Frame(5.0);
  EXPECT_EQ(successes, 1);  // the closed attempt reports nothing
  EXPECT_EQ(client.connected(), -1);
  EXPECT_EQ(client.NativeSocket(), -1);
  EXPECT_FALSE(client.reconnectAttemptRunning());
  client.Destroy();
  EXPECT_TRUE(ThreadsDownTo(threadsBefore));  // the started connection's threads ended too
}

TEST_F(SocketClientTest, FullReceiveQueueStopsTheReadingAndLosesNothing) {
  constexpr size_t kLimit = 2048;
  constexpr int kPushes = 20000;
  client.SetReceiveQueueLimit(kLimit);
  GameServerProcess server({"--flood", std::to_string(kPushes), "--quiet"});
  ASSERT_TRUE(Connect(server.port()));  // the heartbeat starts the flood
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (client.PendingBytes() < kLimit && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_GE(client.PendingBytes(), kLimit);
  // Reading stopped at the bound: at most one frame (of at most 12 + 13 bytes) beyond it.
  EXPECT_LE(client.PendingBytes(), kLimit + 25);
  size_t most = 0;
  deadline = std::chrono::steady_clock::now() + 20s;
  while (received.size() < static_cast<size_t>(kPushes) && std::chrono::steady_clock::now() < deadline) {
    most = std::max(most, client.PendingBytes());
    Frame();
  }
  EXPECT_LE(most, kLimit + 25);
  ASSERT_EQ(received.size(), static_cast<size_t>(kPushes));
  for (int i = 0; i < kPushes; ++i) {
    ASSERT_EQ(dynamic_cast<const SCPushMessage&>(*received[i]->message).jsonstr(), "{\"n\":" + std::to_string(i + 1) + "}");
  }
}

TEST_F(SocketClientTest, SilentPeerFillsTheBoundedSendQueueAndIsFoundDead) {
  constexpr size_t kLimit = 256 * 1024;
  client.SetSendQueueLimit(kLimit);
  SocketClient::DeadPeerDetection quick;
  quick.keepAliveIdle = 1s;
  quick.keepAliveInterval = 1s;
  quick.keepAliveProbes = 1;
  quick.userTimeout = 500ms;
  client.SetDeadPeerDetection(quick);
  GameServerProcess server({"--fault", "silent"});
  ASSERT_TRUE(Connect(server.port()));

  // The options are on the socket.
  int fd = client.NativeSocket();
  auto option = [fd](int level, int name) {
    int value = -1;
    socklen_t len = sizeof(value);
    getsockopt(fd, level, name, &value, &len);
    return value;
  };
  EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
  EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 1);
  EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 1);
  EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 1);
  EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 500);

  // Nothing is read on the other side: the buffers fill, then the queue; SendMessage refuses
  // instead of growing, and never waits.
  TcpMessage big = Command("fill", {{"x", std::string(64 * 1024, 'x')}});
  bool refused = false;
  for (int i = 0; i < 4000 && !refused; ++i) {
    try {
      client.SendMessage(big);
    } catch (const std::runtime_error&) {
      refused = true;
    }
  }
  EXPECT_TRUE(refused);
  EXPECT_LE(client.QueuedSendBytes(), kLimit);
  // Sent data that is never acknowledged past the user timeout: the peer is dead, the client
  // reconnects.
  ASSERT_TRUE(FramesUntil([&] { return successes == 2; }));
  EXPECT_TRUE(server.WaitForLine("accepted 2"));
}

TEST_F(SocketClientTest, CloseOnAClientThatNeverConnectedDoesNothing) {
  client.Close();
  EXPECT_EQ(client.connected(), -1);
  EXPECT_EQ(client.heartTimerId(), Global::INVALID_ULONG);
  EXPECT_EQ(engine.dispatcher().Pending(), 0u);
}

TEST_F(SocketClientTest, CloseReleasesThreadsBlockedOnASilentServerAndQueuesNothing) {
  GameServerProcess server;
  ASSERT_TRUE(Connect(server.port()));
  Frame();
  ASSERT_EQ(successes, 1);
  auto start = std::chrono::steady_clock::now();
  client.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  EXPECT_EQ(client.connected(), -1);
  EXPECT_EQ(client.heartTimerId(), Global::INVALID_ULONG);
  EXPECT_EQ(engine.dispatcher().Pending(), 0u);  // no reconnect for a connection Close ended
  EXPECT_TRUE(server.WaitForLine("closed 1"));
  Frame(61.0);
  EXPECT_TRUE(timers.lines().empty());  // the heartbeat line is gone
}

TEST_F(SocketClientTest, UpdateHoldsMessagesWhileNotConnectedAndConnectEmptiesThem) {
  GameServerProcess server;
  ASSERT_TRUE(Connect(server.port()));
  client.SendMessage(Command("push"));
  ASSERT_TRUE(client.WaitForPending(2, 5s));
  client.Close();
  Frame();
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(client.PendingCount(), 2u);
  ASSERT_TRUE(Connect(server.port()));
  EXPECT_EQ(client.PendingCount(), 0u);
  Frame();
  EXPECT_TRUE(received.empty());
}

TEST_F(SocketClientTest, FailingHandlerLeavesTheRestQueued) {
  GameServerProcess server;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port(), nullptr, nullptr, [&](const std::shared_ptr<TcpMessage>& m) {
    received.push_back(m);
    if (received.size() == 1) throw std::runtime_error("script failure");
  }));
  client.SendMessage(Command("push"));
  ASSERT_TRUE(client.WaitForPending(2, 5s));
  engine.Tick();
  EXPECT_THROW(client.Update(), std::runtime_error);
  EXPECT_EQ(client.PendingCount(), 1u);
  client.Update();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1]->messageId, Id::SCCOMMONMESSAGE);
}

TEST_F(SocketClientTest, ConnectThatDoesNotCompleteGivesUpAfterFiveSeconds) {
  // A listener whose backlog is full: the kernel leaves further connects pending.
  int port = 0;
  int listener = LoopbackListener(0, port);
  ASSERT_GE(listener, 0);
  int occupant = PlainConnect(port);
  ASSERT_GE(occupant, 0);

  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Connect(port));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(client.connected(), -1);  // closed again
  Frame();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(successes, 0);
  close(occupant);
  close(listener);
}

TEST_F(SocketClientTest, SendThatWouldBlockIsMadeAgainAndTheFramesAfterItFollow) {
  // A peer that does not read until the client's sends have failed with "would block": its small
  // receive buffer (inherited from the listener) and the client's send buffer fill up, and each
  // blocking send gives up after 10 ms.
  int port = 0;
  int listener = LoopbackListener(1, port);
  ASSERT_GE(listener, 0);
  int small = 4096;
  setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  client.SetSendTimeout(10ms);
  ASSERT_TRUE(Connect(port));
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  std::vector<uint8_t> expected = SocketClient::BuildPackage(TcpMessage(Id::HEART_BEAT, nullptr));
  for (int i = 0; i < 256; ++i) {
    TcpMessage command = Command("fill", {{std::to_string(i), std::string(16 * 1024, static_cast<char>('a' + i % 26))}});
    std::vector<uint8_t> frame = SocketClient::BuildPackage(command);
    expected.insert(expected.end(), frame.begin(), frame.end());
    client.SendMessage(command);
  }
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (client.sendWouldBlockCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_GT(client.sendWouldBlockCount(), 0u);

  // Every frame arrives once, whole and in order, on the same connection.
  std::vector<uint8_t> got = ReadBytes(peer, expected.size(), 10s);
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  Frame();
  EXPECT_EQ(client.connected(), 1);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(engine.dispatcher().Pending(), 0u);  // no network error, no reconnect
  client.Close();
  close(peer);
  close(listener);
}

TEST_F(SocketClientTest, HandlerThatClosesTheClientDoesNotBlock) {
  GameServerProcess server;
  bool arrivedDuringHandler = false;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.port(), nullptr, nullptr, [&](const std::shared_ptr<TcpMessage>& m) {
    received.push_back(m);
    if (received.size() > 1) return;
    // More arrives while the handler runs: the receive thread is not held up by the dispatch.
    client.SendMessage(Command("push"));
    arrivedDuringHandler = client.WaitForPending(2, 5s);
    client.Close();
  }));
  client.SendMessage(Command("push"));
  ASSERT_TRUE(client.WaitForPending(2, 5s));
  auto start = std::chrono::steady_clock::now();
  Frame();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);  // Close did not wait on a stuck thread
  EXPECT_TRUE(arrivedDuringHandler);
  EXPECT_EQ(client.connected(), -1);
  EXPECT_EQ(received.size(), 2u);  // the messages taken before the Close are all handed over
  EXPECT_EQ(client.PendingCount(), 2u);  // those that came later stay queued, as Close leaves them
  Frame();
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(SocketClientTest, ConnectWhileConnectedReplacesTheConnection) {
  GameServerProcess server;
  ASSERT_TRUE(Connect(server.port()));
  ASSERT_TRUE(Connect(server.port()));
  EXPECT_TRUE(server.WaitForLine("closed 1"));
  EXPECT_TRUE(server.WaitForLine("accepted 2"));
  client.SendMessage(Command("echo", {{"k", "again"}}));
  ASSERT_TRUE(FramesUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(Common(received[0]).data(), "again");
  EXPECT_EQ(timers.lines().size(), 1u);  // one heartbeat line
}

TEST_F(SocketClientTest, AddressForms) {
  struct Case {
    std::string url;
    bool resolves;
  } cases[] = {
      {"127.0.0.1", true},           {"localhost", false},          // no lookup without a scheme
      {"http://localhost", true},    {"https://localhost", true},   // looked up without the prefix
      {"http://localhost:80", false}, {"999.0.0.1", false},         // nothing else is stripped
  };
  for (const Case& c : cases) {
    std::optional<in_addr> addr = SocketClient::GetHost(c.url);
    EXPECT_EQ(addr.has_value(), c.resolves) << c.url;
    if (addr) {
      EXPECT_EQ(ntohl(addr->s_addr), INADDR_LOOPBACK) << c.url;
    }
  }
}

TEST_F(SocketClientTest, ConnectFailures) {
  GameServerProcess server;
  // An address that does not resolve: false, and no callback at all.
  EXPECT_FALSE(Connect(server.port(), "localhost"));
  Frame();
  EXPECT_EQ(engine.dispatcher().Pending(), 0u);
  EXPECT_EQ(failures + successes, 0);
  // A refused attempt: false, the failed callback on a later frame.
  EXPECT_FALSE(Connect(ClosedPort()));
  EXPECT_EQ(client.connected(), 0);
  Frame();
  EXPECT_EQ(failures, 1);
  // A host name behind the scheme connects.
  EXPECT_TRUE(Connect(server.port(), "http://localhost"));
  Frame();
  EXPECT_EQ(successes, 1);
}

TEST_F(SocketClientTest, ReceiveThreadHeldPastItsStopBoundHoldsUpNeitherTheFrameLoopNorShutdown) {
  GameServerProcess server;
  const size_t threadsBefore = ThreadCount();
  // The receive thread is held inside its log call for a frame of an unknown id.
  LogGate gate("Msg id is 77");
  int port = 0;
  int listener = LoopbackListener(1, port);
  ASSERT_GE(listener, 0);
  auto own = std::make_unique<SocketClient>(&timers);
  ASSERT_TRUE(own->Connect("127.0.0.1", port, nullptr, nullptr, nullptr));
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  std::vector<uint8_t> frame = BuildFrame(TcpMessage(static_cast<Id>(77), nullptr));
  ASSERT_EQ(send(peer, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
  ASSERT_TRUE(gate.WaitHeld());

  // Frames go on, and another client connects and talks, while that thread is held.
  for (int i = 0; i < 3; ++i) {
    Frame(1.0);
    own->Update();
  }
  ASSERT_TRUE(Connect(server.port()));
  client.SendMessage(Command("echo", {{"k", "beside"}}));
  ASSERT_TRUE(FramesUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(Common(received[0]).data(), "beside");

  // Destroying the held client returns after the bound, with the thread still held.
  own.reset();
  EXPECT_TRUE(gate.Holding());
  EXPECT_TRUE(gate.Logged("the receive thread did not stop within 1000 ms"));
  EXPECT_EQ(client.connected(), 1);
  client.Destroy();
  // Let go, the thread ends on its own, touching only what it holds (AddressSanitizer watches).
  gate.Open();
  EXPECT_TRUE(ThreadsDownTo(threadsBefore));
  close(peer);
  close(listener);
}

TEST_F(SocketClientTest, ConnectThreadHeldPastItsStopBoundIsLetGoAndTheNextLossGetsAFreshOne) {
  // Drops a connection after its heartbeat and command.
  GameServerProcess server({"--close-after", "2"});
  const size_t threadsBefore = ThreadCount();
  int port = 0;
  int listener = LoopbackListener(1, port);
  ASSERT_GE(listener, 0);
  // The connect thread is held inside its log call for the refused reconnect attempt.
  LogGate gate("127.0.0.1:" + std::to_string(port) + " failed");
  ASSERT_TRUE(Connect(port));
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  close(listener);  // the port refuses from now on
  close(peer);
  ASSERT_TRUE(FramesUntil([&] { return client.reconnectAttemptRunning(); }));
  ASSERT_TRUE(gate.WaitHeld());
  Frame(1.0);  // the frame loop goes on
  EXPECT_TRUE(client.reconnectAttemptRunning());

  client.Close();
  EXPECT_TRUE(gate.Holding());
  EXPECT_TRUE(gate.Logged("the connect thread did not stop within 1000 ms"));
  EXPECT_FALSE(client.reconnectAttemptRunning());

  // A new connection that the server drops: its reconnect is not queued behind the held thread.
  successes = failures = 0;
  ASSERT_TRUE(ConnectAndTalk(server.port()));
  ASSERT_TRUE(FramesUntil([&] { return successes == 2; }));
  EXPECT_TRUE(server.WaitForLine("accepted 2"));
  EXPECT_EQ(failures, 0);
  client.Destroy();
  gate.Open();
  EXPECT_TRUE(ThreadsDownTo(threadsBefore));
}

}  // namespace
}  // namespace hotshell
