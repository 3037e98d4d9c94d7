#include "net/socket_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "logging/log_utils.h"
#include "net/message_recycler.h"
#include "net/frame_format.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/tween/tween.h"
#include "timers/timer_manager.h"
#include "util/instance_slot.h"
#include "util/unique_fd.h"

namespace hotshell {

namespace {

using Clock = std::chrono::steady_clock;

// Frames written by one send call at the most.
constexpr size_t kFramesPerWrite = 64;
// How long the send thread looks for a next frame after sending, before it sleeps.
constexpr auto kSendSpin = std::chrono::microseconds(100);
// SendMessage writes a frame itself only when the one before it was not written just now: a
// burst goes to the send thread, which writes many frames with one call.
constexpr auto kDirectSendGap = std::chrono::microseconds(20);
// Bytes the receive thread asks of the socket at once; the frame reader takes its pieces from them.
constexpr size_t kReadBufferBytes = 64 * 1024;

bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Removes every occurrence of `what` from `text`.
void EraseAll(std::string& text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// A thread and the signal that it has ended, so that a stop can be bounded in time.
struct StoppableThread {
  std::thread thread;
  std::future<void> done;

  template <typename Body>
  void Start(Body body) {
    std::promise<void> finished;
    done = finished.get_future();
    thread = std::thread([body = std::move(body), finished = std::move(finished)]() mutable {
      try {
        body();
      } catch (const std::exception& e) {
        LogUtils::LogException(e);
      }
      finished.set_value();
    });
  }
  void Detach() {
    if (thread.joinable()) thread.detach();
    done = {};
  }
  // Waits up to `bound` for the thread; one that misses it is left to end on its own (it holds
  // everything it touches).
  void Stop(std::chrono::milliseconds bound, const char* name) {
    if (!thread.joinable()) return;
    if (done.wait_for(bound) == std::future_status::ready) {
      thread.join();
    } else {
      LogUtils::LogError(std::string("SocketClient: the ") + name + " thread did not stop within " +
                         std::to_string(bound.count()) + " ms");
      thread.detach();
    }
    done = {};
  }
};

void SetIntOption(int fd, int level, int name, int value) { ::setsockopt(fd, level, name, &value, sizeof(value)); }

InstanceSlot<SocketClient> g_instance;

}  // namespace

[[gnu::hot]] SocketClient* SocketClient::Singleton() { return g_instance.Get(); }
void SocketClient::SetSingleton(SocketClient* instance) { g_instance.Set(instance); }

// What a connection takes from its client, copied when its attempt starts (so that an attempt on
// the connect thread reads nothing the main thread may change).
struct SocketClient::Settings {
  explicit Settings(const SocketClient& client)
      : maxBodyLength(client.mMaxBodyLength),
        receiveLimit(client.mReceiveQueueLimit),
        sendLimit(client.mSendQueueLimit),
        deadPeer(client.mDeadPeer),
        sendTimeout(client.mSendTimeout),
        wouldBlock(client.mSendWouldBlock) {}
  int32_t maxBodyLength;
  size_t receiveLimit;
  size_t sendLimit;
  DeadPeerDetection deadPeer;
  std::chrono::milliseconds sendTimeout;
  std::shared_ptr<std::atomic<uint64_t>> wouldBlock;
};

// One connection: its socket, its two threads and its queues. The threads share ownership, so a
// thread that outlives Close still finds everything it touches, and the socket number is not
// reused while it runs (the socket is closed when the last owner lets go).
struct SocketClient::Connection {
  struct Frame {
    std::vector<uint8_t> bytes;
    size_t offset = 0;  // bytes already written
  };
  struct Package {
    std::shared_ptr<TcpMessage> message;
    size_t bytes;
  };

  Connection(int fd, const Settings& settings)
      : fd(fd),
        maxBodyLength(settings.maxBodyLength),
        receiveLimit(settings.receiveLimit),
        sendLimit(settings.sendLimit),
        wouldBlock(settings.wouldBlock) {}

  void MarkLost() {
    socketConnected = false;
    lost = true;
  }
  // Releases a thread blocked in a send or a receive (once `stopping` is set).
  void ShutDown() { ::shutdown(fd, SHUT_RDWR); }
  // Any thread: sets the socket up and starts both threads.
  static std::shared_ptr<Connection> Start(int fd, const Settings& settings);
  bool IsConnected() const {
    // A zero-byte non-blocking send; MSG_DONTWAIT instead of switching the socket's mode, so the
    // other thread's calls on the same socket are not affected.
    ssize_t n = ::send(fd, nullptr, 0, MSG_DONTWAIT | MSG_NOSIGNAL);
    return n < 0 && IsWouldBlock(errno);
  }
  // Main thread, after taking messages: a receive thread waiting for room reads on.
  void WakeReceiver() {
    // Through the lock, so that a thread that has just found the queue full is already waiting.
    { std::lock_guard<std::mutex> guard(packLock); }
    packRoom.notify_one();
  }
  void SendThread();
  void Write(std::vector<Frame>& frames);
  void ReceiveThread();
  long ReceiveSome(uint8_t* into, size_t max);
  // Main thread: writes `frame` at once when nothing is queued before it; queues it otherwise.
  void Send(std::vector<uint8_t> frame);

  const int fd;
  const UniqueFd fdOwner{fd};  // closes the socket when the connection goes
  const int32_t maxBodyLength;
  const size_t receiveLimit;
  const size_t sendLimit;
  const std::shared_ptr<std::atomic<uint64_t>> wouldBlock;

  std::atomic<bool> stopping{false};         // set by Close before the socket is shut down
  std::atomic<bool> socketConnected{true};   // cleared by a failed send or receive
  std::atomic<bool> lost{false};             // a thread found the connection lost
  std::atomic<bool> receivedFrame{false};    // at least one whole frame arrived
  bool closed = false;                       // main thread: Close has ended it
  bool lossHandled = false;                  // main thread

  // Send side. `wireLock` is held by whoever writes to the socket (the send thread while it has
  // frames, or SendMessage writing one itself); `sendLock` guards `sendQueue`. Order: wire, queue.
  std::mutex wireLock;
  std::mutex sendLock;
  std::condition_variable sendAdded;
  std::deque<Frame> sendQueue;
  std::atomic<size_t> sendBytes{0};  // bytes of frames queued or being written by the send thread
  std::atomic<bool> senderBusy{false};
  Clock::time_point lastDirectSend{};  // main thread

  // Receive side: messages wait here for Update.
  std::mutex packLock;
  std::condition_variable packAdded;
  std::condition_variable packRoom;
  std::vector<Package> packages;
  std::atomic<size_t> pendingCount{0};
  std::atomic<size_t> pendingBytes{0};

  StoppableThread sendThread;
  StoppableThread receiveThread;
};

struct SocketClient::Spare {
  std::vector<Connection::Package> batch;
  std::vector<std::shared_ptr<TcpMessage>> envelopes;
  std::vector<std::shared_ptr<google::protobuf::Message>> bodies;
};

// One connect procedure: runs on the main thread for Connect, on the connect thread for a
// reconnect. Shared by both; the connect thread touches nothing else. A successful attempt
// starts its connection (socket options, both threads) on the thread that ran it, so the frame
// loop only adopts it.
struct SocketClient::Attempt {
  Attempt(const SocketClient& client) : url(client.mUrl), port(client.mPort), settings(client) {}
  const std::string url;
  const int port;
  const Settings settings;
  const int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const UniqueFd cancelFdOwner{cancelFd};
  Outcome outcome = Outcome::kNoAddress;
  std::string error;
  // `cancelled` and `conn` change under `lock`: a connection is started only for an attempt not
  // cancelled, and a cancel takes a connection already started (and ends it).
  std::mutex lock;
  bool cancelled = false;
  std::shared_ptr<Connection> conn;
  std::promise<void> finished;
  std::future<void> done = finished.get_future();

  bool Cancelled() {
    std::lock_guard<std::mutex> guard(lock);
    return cancelled;
  }
};

// The thread that runs reconnect attempts one after another, and shuts lost connections down,
// so that the frame loop hands work over with a wake-up instead of creating a thread or making a
// socket call. Shared with its thread: one stuck past Close's bound (a name lookup that does not
// return) is let go, holds only its jobs, and ends once it is free.
struct SocketClient::ConnectWorker {
  std::mutex lock;
  std::condition_variable wake;
  std::shared_ptr<Attempt> next;
  std::vector<std::shared_ptr<Connection>> shutDowns;
  bool quit = false;
  bool busy = false;  // running a job
  StoppableThread thread;

  static std::shared_ptr<ConnectWorker> Create() {
    auto worker = std::make_shared<ConnectWorker>();
    worker->thread.Start([worker] { worker->Run(); });
    return worker;
  }
  void Post(std::shared_ptr<Attempt> attempt, std::shared_ptr<Connection> shutDown) {
    {
      std::lock_guard<std::mutex> guard(lock);
      if (attempt) next = std::move(attempt);
      if (shutDown) shutDowns.push_back(std::move(shutDown));
    }
    wake.notify_one();
  }
  bool Busy() {
    std::lock_guard<std::mutex> guard(lock);
    return busy || next != nullptr;
  }
  void Quit() {
    {
      std::lock_guard<std::mutex> guard(lock);
      quit = true;
    }
    wake.notify_one();
  }
  void Run() {
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
      wake.wait(guard, [this] { return quit || next || !shutDowns.empty(); });
      std::shared_ptr<Attempt> attempt = std::move(next);
      std::vector<std::shared_ptr<Connection>> connections = std::move(shutDowns);
      shutDowns.clear();
      if (!attempt && connections.empty()) return;  // quit, nothing left to do
      busy = true;
      guard.unlock();
      for (auto& c : connections) c->ShutDown();
      connections.clear();
      if (attempt) {
        RunAttempt(*attempt);
        // The failure is logged here: a log record is a file write, which the frame loop does not
        // wait for.
        if (!attempt->error.empty() && !attempt->Cancelled()) LogUtils::LogException(std::exchange(attempt->error, {}));
        attempt->finished.set_value();
        attempt.reset();
      }
      guard.lock();
      busy = false;
    }
  }
};

SocketClient::SocketClient(TimerManager* timers) : mTimers(timers) {}

SocketClient::~SocketClient() {
  mCloseCount->fetch_add(1);
  CancelReconnect();
  CloseConnection();
  JoinRetired(Wait::kBounded);
  StopConnectThread();
}

void SocketClient::StopConnectThread() {
  if (!mWorker) return;
  mWorker->Quit();
  mWorker->thread.Stop(kThreadStopTimeout, "connect");
  mWorker.reset();
}

TimerManager& SocketClient::Timers() {
  TimerManager* timers = mTimers != nullptr ? mTimers : TimerManager::Singleton();
  if (timers == nullptr) throw std::logic_error("SocketClient needs a TimerManager for its heartbeat");
  return *timers;
}

std::vector<uint8_t> SocketClient::BuildPackage(const TcpMessage& c2s) { return BuildFrame(c2s); }

std::optional<in_addr> SocketClient::GetHost(const std::string& url, std::string* error) {
  const std::string kHttp = "http://", kHttps = "https://";
  in_addr addr{};
  if (url.rfind(kHttp, 0) != 0 && url.rfind(kHttps, 0) != 0) {
    // A literal address; no name lookup is made.
    if (inet_pton(AF_INET, url.c_str(), &addr) == 1) return addr;
    return std::nullopt;
  }
  std::string host = url;
  EraseAll(host, kHttp);
  EraseAll(host, kHttps);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &result);
  if (rc != 0 || result == nullptr) {
    std::string text = "GetHost: lookup of \"" + host + "\" failed: " + gai_strerror(rc);
    if (error != nullptr) {
      *error = text;
    } else {
      LogUtils::LogException(text);
    }
    return std::nullopt;
  }
  addr = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
  freeaddrinfo(result);
  return addr;
}

void SocketClient::ClearQueues() {
  // The queues belong to the connection; a closed one is dropped with them.
  mConn.reset();
}

bool SocketClient::Connect(const std::string& url, int port, Action successAction, Action failedAction,
                           DispatcherAction dispatcher) {
  engine::MainThread::Check("SocketClient::Connect");
  // Threads of an earlier connection end before the queues and the socket are replaced; a
  // reconnect sequence under way ends, and a loss of this connection starts a fresh one.
  CancelReconnect();
  CloseConnection();
  mReconnectTime = 0;
  mUrl = url;
  mPort = port;
  ConnectSuccessAction = std::move(successAction);
  ConnectFailedAction = std::move(failedAction);
  disPatcherAction = std::move(dispatcher);
  ClearQueues();
  Attempt attempt(*this);
  RunAttempt(attempt);
  return FinishAttempt(attempt);
}

void SocketClient::RunAttempt(Attempt& a) {
  std::optional<in_addr> host = GetHost(a.url, &a.error);
  if (!host) return;  // kNoAddress
  if (a.port < 0 || a.port > 65535) {
    a.error = "SocketClient: port " + std::to_string(a.port) + " out of range";
    return;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  UniqueFd fdOwner(fd);  // until the connection takes it
  if (fd < 0) {
    a.error = std::string("SocketClient: socket() failed: ") + std::strerror(errno);
    return;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr = *host;
  addr.sin_port = htons(static_cast<uint16_t>(a.port));
  // Asynchronous connect, bounded by kConnectTimeout; a cancel (Close) ends the wait too.
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  int error = rc == 0 ? 0 : errno;
  if (rc != 0 && error == EINPROGRESS) {
    pollfd p[2] = {{fd, POLLOUT, 0}, {a.cancelFd, POLLIN, 0}};
    const auto deadline = Clock::now() + kConnectTimeout;
    int ready;
    do {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      ready = ::poll(p, 2, static_cast<int>(std::max<long long>(left, 0)));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (p[0].revents == 0)) {
      a.outcome = Outcome::kTimedOut;
      return;
    }
    socklen_t len = sizeof(error);
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
  }
  if (error == 0) {
    std::lock_guard<std::mutex> guard(a.lock);
    if (a.cancelled) {
      a.outcome = Outcome::kTimedOut;  // Close ended it; nobody takes the outcome
      return;
    }
    fdOwner.Release();
    a.conn = Connection::Start(fd, a.settings);
    a.outcome = Outcome::kConnected;
  } else {
    a.outcome = Outcome::kFailed;
    a.error = "SocketClient: connect to " + a.url + ":" + std::to_string(a.port) + " failed: " + std::strerror(error);
  }
}

bool SocketClient::FinishAttempt(Attempt& a) {
  switch (a.outcome) {
    case Outcome::kNoAddress:
      if (!a.error.empty()) LogUtils::LogException(a.error);
      return false;
    case Outcome::kTimedOut:
      CloseConnection();
      QueueOnMainLoop(ConnectFailedAction, Guard::kWhileAlive);
      return false;
    case Outcome::kFailed:
      mConnected = 0;
      if (!a.error.empty()) LogUtils::LogException(a.error);
      QueueOnMainLoop(ConnectFailedAction, Guard::kWhileAlive);
      return false;
    case Outcome::kConnected: break;
  }
  {
    std::lock_guard<std::mutex> guard(a.lock);
    mConn = std::move(a.conn);
  }
  mConnected = 1;
  // Started now, while a connect may take its time, so a loss later costs the frame loop no thread.
  ConnectThread();
  mHeartTimerID = Timers().RegisterPermanentLine(kHeartbeatInterval, [this] {
    try {
      SendMessage(TcpMessage(TcpMessage::MessageId::HEART_BEAT, nullptr));
    } catch (const std::exception& e) {
      LogUtils::LogException(e);  // a full send queue: the next beat tries again
    }
  });
  QueueOnMainLoop(ConnectSuccessAction, Guard::kWhileAlive);
  return true;
}

std::shared_ptr<SocketClient::Connection> SocketClient::Connection::Start(int fd, const Settings& settings) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) & ~O_NONBLOCK);
  // Frames are small and each is written whole: send them at once, without coalescing delay.
  SetIntOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
  // A peer that is gone without a word (a phone off the network) is found by these.
  const DeadPeerDetection& dead = settings.deadPeer;
  SetIntOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
  SetIntOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, static_cast<int>(dead.keepAliveIdle.count()));
  SetIntOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, static_cast<int>(dead.keepAliveInterval.count()));
  SetIntOption(fd, IPPROTO_TCP, TCP_KEEPCNT, dead.keepAliveProbes);
  SetIntOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, static_cast<int>(dead.userTimeout.count()));
  if (settings.sendTimeout.count() > 0) {
    timeval bound{static_cast<time_t>(settings.sendTimeout.count() / 1000),
                  static_cast<suseconds_t>(settings.sendTimeout.count() % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
  }
  auto conn = std::make_shared<Connection>(fd, settings);
  conn->sendThread.Start([conn] { conn->SendThread(); });
  conn->receiveThread.Start([conn] { conn->ReceiveThread(); });
  return conn;
}

void SocketClient::SendMessage(const TcpMessage& c2s) {
  engine::MainThread::Check("SocketClient::SendMessage");
  std::vector<uint8_t> frame = BuildPackage(c2s);
  // Without a connection the frame would be emptied by the next Connect anyway.
  if (mConn && !mConn->closed) mConn->Send(std::move(frame));
}

void SocketClient::Connection::Send(std::vector<uint8_t> frame) {
  const size_t size = frame.size();
  const auto now = Clock::now();
  if (!senderBusy.load(std::memory_order_relaxed) && now - lastDirectSend >= kDirectSendGap &&
      socketConnected.load(std::memory_order_relaxed) && wireLock.try_lock()) {
    std::unique_lock<std::mutex> wire(wireLock, std::adopt_lock);
    bool queueEmpty;
    {
      std::lock_guard<std::mutex> guard(sendLock);
      queueEmpty = sendQueue.empty();
    }
    if (queueEmpty) {
      // Nothing waits before this frame and nobody else writes: write it now, without waiting.
      lastDirectSend = now;
      ssize_t sent;
      do {
        sent = ::send(fd, frame.data(), size, MSG_DONTWAIT | MSG_NOSIGNAL);
      } while (sent < 0 && errno == EINTR);
      if (sent == static_cast<ssize_t>(size)) return;
      if (sent < 0 && !IsWouldBlock(errno)) {
        if (!stopping) LogUtils::LogException(std::string("SocketClient: send failed: ") + std::strerror(errno));
        MarkLost();
        return;  // the frame is dropped
      }
      // The rest goes to the send thread, ahead of anything queued later.
      {
        std::lock_guard<std::mutex> guard(sendLock);
        sendQueue.push_front(Frame{std::move(frame), sent > 0 ? static_cast<size_t>(sent) : 0});
        sendBytes += size;
      }
      wire.unlock();
      sendAdded.notify_one();
      return;
    }
  }
  {
    std::lock_guard<std::mutex> guard(sendLock);
    const size_t queued = sendBytes.load(std::memory_order_relaxed);
    if (queued > 0 && queued + size > sendLimit) {
      throw std::runtime_error("SocketClient: send queue full (" + std::to_string(queued) + " bytes queued, bound " +
                               std::to_string(sendLimit) + "); the message is not sent");
    }
    sendQueue.push_back(Frame{std::move(frame), 0});
    sendBytes += size;
  }
  sendAdded.notify_one();
}

void SocketClient::Connection::SendThread() {
  std::vector<Frame> batch;
  bool justSent = false;
  while (!stopping) {
    std::unique_lock<std::mutex> wire(wireLock);
    {
      std::unique_lock<std::mutex> queue(sendLock);
      if (sendQueue.empty()) {
        wire.unlock();
        if (justSent) {
          // Right after traffic the next frame often follows within microseconds (an answer's
          // follow-up, a burst): look for it briefly before paying for a sleep and a wake-up.
          justSent = false;
          queue.unlock();
          auto until = Clock::now() + kSendSpin;
          while (sendBytes.load(std::memory_order_acquire) == 0 && !stopping && Clock::now() < until) {
          }
          continue;
        }
        senderBusy = false;
        // Idle: a queued frame (or Close) wakes the thread at once; 50 ms at the most otherwise.
        sendAdded.wait_for(queue, std::chrono::milliseconds(50), [this] { return stopping || !sendQueue.empty(); });
        continue;
      }
      senderBusy = true;
      while (!sendQueue.empty() && batch.size() < kFramesPerWrite) {
        batch.push_back(std::move(sendQueue.front()));
        sendQueue.pop_front();
      }
    }
    if (!socketConnected && !IsConnected()) break;
    size_t bytes = 0;
    for (const Frame& f : batch) bytes += f.bytes.size();
    Write(batch);
    // Sent or dropped: removed exactly once.
    batch.clear();
    sendBytes -= bytes;
    justSent = true;
  }
  senderBusy = false;
  if (!stopping) MarkLost();
}

void SocketClient::Connection::Write(std::vector<Frame>& frames) {
  iovec pieces[kFramesPerWrite];
  size_t first = 0;  // first frame not written completely
  while (first < frames.size()) {
    size_t n = 0;
    for (size_t i = first; i < frames.size() && n < kFramesPerWrite; ++i, ++n) {
      pieces[n].iov_base = frames[i].bytes.data() + frames[i].offset;
      pieces[n].iov_len = frames[i].bytes.size() - frames[i].offset;
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = n;
    ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent >= 0) {
      for (size_t left = static_cast<size_t>(sent); left > 0 && first < frames.size();) {
        size_t rest = frames[first].bytes.size() - frames[first].offset;
        if (left < rest) {
          frames[first].offset += left;
          break;
        }
        left -= rest;
        ++first;
      }
      continue;
    }
    int error = errno;
    if (error == EINTR) continue;
    if (IsWouldBlock(error)) {
      wouldBlock->fetch_add(1);
      // Would block: write the rest of the same frames again once the socket can take them.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 50);
      if (stopping) return;
      continue;
    }
    // A failed send is a lost connection: the reconnect sequence (and its one report) follows.
    socketConnected = false;
    if (!stopping) LogUtils::LogException(std::string("SocketClient: send failed: ") + std::strerror(error));
    return;
  }
}

long SocketClient::Connection::ReceiveSome(uint8_t* into, size_t max) {
  while (true) {
    ssize_t n = ::recv(fd, into, max, 0);
    if (n > 0) return static_cast<long>(n);
    if (n < 0 && errno == EINTR) continue;
    socketConnected = false;  // peer closed, or the socket failed
    return n == 0 ? 0 : -1;
  }
}

void SocketClient::Connection::ReceiveThread() {
  // The frame reader takes its pieces from a buffer that one receive fills as far as the socket
  // has bytes: a stream of small frames costs one receive per many frames.
  std::vector<uint8_t> buffer(kReadBufferBytes);
  size_t at = 0, end = 0;
  FrameReader reader(
      [&](uint8_t* into, int max) -> long {
        if (at == end) {
          long got = ReceiveSome(buffer.data(), buffer.size());
          if (got <= 0) return got;
          at = 0;
          end = static_cast<size_t>(got);
        }
        size_t n = std::min(end - at, static_cast<size_t>(max));
        std::memcpy(into, buffer.data() + at, n);
        at += n;
        return static_cast<long>(n);
      },
      maxBodyLength);
  while (!stopping) {
    if (!socketConnected && !IsConnected()) break;
    if (pendingBytes.load(std::memory_order_acquire) >= receiveLimit) {
      // Full: stop reading until Update has taken messages; the server is held back by TCP.
      std::unique_lock<std::mutex> lock(packLock);
      packRoom.wait(lock, [this] { return stopping || pendingBytes.load() < receiveLimit; });
      continue;
    }
    // A frame that is whole in the buffer is decoded where it lies; the rest are read through.
    size_t used = 0;
    FrameReader::Result result = reader.DecodeBuffered(std::span<const uint8_t>(buffer.data() + at, end - at), used);
    if (result.status == FrameReader::Status::kIncomplete) {
      result = reader.ReadFrame();
    } else {
      at += used;
    }
    if (result.status == FrameReader::Status::kSkipped) {
      receivedFrame.store(true, std::memory_order_relaxed);
      continue;
    }
    if (result.status != FrameReader::Status::kMessage) break;
    receivedFrame.store(true, std::memory_order_relaxed);
    std::shared_ptr<TcpMessage> message = reader.recycled().TakeEnvelope();
    *message = std::move(*result.message);
    {
      std::lock_guard<std::mutex> guard(packLock);
      packages.push_back(Package{std::move(message), result.bytes});
      pendingBytes.fetch_add(result.bytes, std::memory_order_relaxed);
      pendingCount.store(packages.size(), std::memory_order_release);
    }
    packAdded.notify_all();
  }
  if (!stopping) MarkLost();
}

[[gnu::hot]] void SocketClient::Update() {
  engine::MainThread::Check("SocketClient::Update");
  std::shared_ptr<Connection> conn = mConn;
  if (conn && mConnected == 1 && conn->pendingCount.load(std::memory_order_acquire) > 0) {
    // The queue is taken whole; the callbacks then run without the lock, so a handler that
    // closes the client cannot deadlock against the receive thread.
    // The batch and the lists of spent objects keep their storage from frame to frame.
    if (!mSpareStorage) mSpareStorage = std::make_unique<Spare>();
    Spare& spare = *mSpareStorage;
    std::vector<Connection::Package> batch = std::move(spare.batch);
    {
      std::lock_guard<std::mutex> guard(conn->packLock);
      batch.swap(conn->packages);
      conn->pendingCount = 0;
    }
    DispatcherAction action = disPatcherAction;
    // Envelopes and bodies that the callback did not keep, for the receive thread to fill again.
    std::vector<std::shared_ptr<TcpMessage>> spentEnvelopes = std::move(spare.envelopes);
    std::vector<std::shared_ptr<google::protobuf::Message>> spent = std::move(spare.bodies);
    // The bytes taken leave the queue's count once for the batch (however Update is left), so
    // the frame loop does not contend with the receive thread on every message.
    struct Taken {
      Connection& conn;
      size_t bytes = 0;
      ~Taken() { conn.pendingBytes.fetch_sub(bytes, std::memory_order_acq_rel); }
    } taken{*conn};
    for (size_t i = 0; i < batch.size(); ++i) {
      Connection::Package package = std::move(batch[i]);
      taken.bytes += package.bytes;
      if (!action) {
        LogUtils::LogError("Dispatcher tcp msg error!");
        continue;
      }
      try {
        action(package.message);
      } catch (...) {
        // The messages not yet taken stay queued, ahead of any that arrived meanwhile.
        if (mConn == conn) {
          std::lock_guard<std::mutex> guard(conn->packLock);
          conn->packages.insert(conn->packages.begin(), std::make_move_iterator(batch.begin() + static_cast<long>(i) + 1),
                                std::make_move_iterator(batch.end()));
          conn->pendingCount = conn->packages.size();
        }
        conn->pendingBytes.fetch_sub(std::exchange(taken.bytes, 0), std::memory_order_acq_rel);
        conn->WakeReceiver();
        throw;
      }
      if (package.message.use_count() == 1) {
        if (package.message->message) spent.push_back(std::move(package.message->message));
        spentEnvelopes.push_back(std::move(package.message));
      }
      if (mConn != conn) return;  // a handler called Connect or Destroy: the rest went with the queues
    }
    MessageRecycler::Instance().Give(spentEnvelopes, spent);
    conn->pendingBytes.fetch_sub(std::exchange(taken.bytes, 0), std::memory_order_acq_rel);
    batch.clear();
    spare.batch = std::move(batch);
    spare.envelopes = std::move(spentEnvelopes);
    spare.bodies = std::move(spent);
    conn->WakeReceiver();
  }
  // An attempt's outcome is taken before a loss is looked at, so an attempt that a loss starts
  // here is taken on a later frame at the earliest, however quickly it ends.
  if (mAttempt && mAttempt->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    std::shared_ptr<Attempt> attempt = std::move(mAttempt);
    // The count is reset when the new connection receives a frame.
    if (!FinishAttempt(*attempt)) ReconnectAttemptFailed();
  }
  conn = mConn;
  if (conn && !conn->closed && conn->lost && !conn->lossHandled) OnConnectionLost();
  if (!mRetiring.empty()) JoinRetired(Wait::kNo);
}

void SocketClient::OnConnectionLost() {
  // Whichever thread noticed first, and however many did: one loss, one reconnect sequence.
  mConn->lossHandled = true;
  const bool heard = mConn->receivedFrame;
  CloseConnection(Wait::kNo);
  if (heard) mReconnectTime = 0;
  if (mReconnectTime == 0) {
    Reconnect();
  } else {
    // The connection of an attempt ended before the server said anything: a failed attempt.
    ReconnectAttemptFailed();
  }
}

void SocketClient::Reconnect() {
  CloseConnection();
  ++mReconnectTime;
  StartReconnectAttempt();
}

void SocketClient::StartReconnectAttempt() {
  mAttempt = std::make_shared<Attempt>(*this);
  ConnectThread().Post(mAttempt, nullptr);
}

SocketClient::ConnectWorker& SocketClient::ConnectThread() {
  if (!mWorker) mWorker = ConnectWorker::Create();
  return *mWorker;
}

void SocketClient::ReconnectAttemptFailed() {
  if (mReconnectTime < kReconnectAttempts) {
    std::weak_ptr<std::atomic<uint64_t>> life = mCloseCount;
    uint64_t closes = mCloseCount->load();
    uint64_t sequence = mSequence;
    engine::Tween::DelayedCall(kReconnectDelay, [this, life, closes, sequence] {
      auto alive = life.lock();
      if (alive && alive->load() == closes && mSequence == sequence) Reconnect();
    });
    return;
  }
  // Given up: a new Connect starts over.
  CloseConnection();
  mReconnectTime = 0;
  QueueOnMainLoop([this] { CallClientNetError(); }, Guard::kWhileAlive);
}

void SocketClient::CancelReconnect() {
  ++mSequence;  // a delayed attempt that is due later does not run
  if (!mAttempt) return;
  std::shared_ptr<Connection> started;
  {
    std::lock_guard<std::mutex> guard(mAttempt->lock);
    mAttempt->cancelled = true;
    started = std::move(mAttempt->conn);
  }
  ::eventfd_write(mAttempt->cancelFd, 1);
  // Connected before the cancel: ended here, as Close ends the current connection.
  if (started) Stop(*started, Wait::kBounded);
  if (mAttempt->done.wait_for(kThreadStopTimeout) != std::future_status::ready) {
    // A name lookup that does not return: the thread holds its jobs and touches nothing else. It
    // is let go; a later attempt gets a thread of its own.
    LogUtils::LogError("SocketClient: the connect thread did not stop within 1000 ms");
    mWorker->Quit();
    mWorker->thread.Detach();
    mWorker.reset();
  }
  mAttempt.reset();
}

void SocketClient::CallClientNetError() {
  nlohmann::ordered_json report;
  report["funName"] = "NetError";
  report["methodName"] = Global::strMethodName();
  if (!mNetErrorReport) {
    LogUtils::LogError("NetError report has no listener: " + report.dump());
    return;
  }
  mNetErrorReport(report.dump());
}

void SocketClient::QueueOnMainLoop(Action action, Guard guard) {
  if (!action) return;  // an absent callback is skipped
  std::weak_ptr<std::atomic<uint64_t>> life = mCloseCount;
  uint64_t closes = mCloseCount->load();
  const bool queued = engine::MainThreadDispatcher::PostToCurrent([life, closes, guard, action = std::move(action)] {
    auto alive = life.lock();
    if (!alive) return;
    if (guard == Guard::kUnlessClosed && alive->load() != closes) return;
    try {
      action();
    } catch (...) {
      engine::Engine::ReportFailure("SocketClient callback", std::current_exception());
    }
  });
  if (!queued) LogUtils::LogError("SocketClient: no main-thread dispatcher; a queued action is dropped");
}

void SocketClient::CloseConnection(Wait wait) {
  if (mHeartTimerID != Global::INVALID_ULONG) {
    if (TimerManager* timers = mTimers != nullptr ? mTimers : TimerManager::Singleton()) timers->UnRegisterLine(mHeartTimerID);
    mHeartTimerID = Global::INVALID_ULONG;
  }
  mConnected = -1;
  if (!mConn || mConn->closed) return;
  if (wait == Wait::kNo) {
    // The connect thread shuts the socket down, and a later Update joins the threads once both
    // have ended, so the frame loop never waits for them (nor for the socket call).
    Stop(*mConn, Wait::kNo);
    mRetiring.push_back(mConn);
    ConnectThread().Post(nullptr, mConn);
    return;
  }
  Stop(*mConn, Wait::kBounded);
}

void SocketClient::Stop(Connection& c, Wait wait) {
  c.closed = true;
  {
    // Under the locks, so that a thread about to wait sees the flag or gets the wake-up.
    std::lock_guard<std::mutex> send(c.sendLock);
    std::lock_guard<std::mutex> receive(c.packLock);
    c.stopping = true;
  }
  c.sendAdded.notify_all();
  c.packRoom.notify_all();
  c.socketConnected = false;
  if (wait == Wait::kNo) return;
  // Shutting the socket down releases a thread blocked in a send or a receive.
  c.ShutDown();
  c.sendThread.Stop(kThreadStopTimeout, "send");
  c.receiveThread.Stop(kThreadStopTimeout, "receive");
}

void SocketClient::JoinRetired(Wait wait) {
  auto ended = [](StoppableThread& w) { return !w.thread.joinable() || w.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  for (auto it = mRetiring.begin(); it != mRetiring.end();) {
    Connection& c = **it;
    if (wait == Wait::kNo) {
      if (!(ended(c.sendThread) && ended(c.receiveThread))) {
        ++it;
        continue;
      }
      // Both are past their last step; they hold the connection while they exit.
      c.sendThread.Detach();
      c.receiveThread.Detach();
    } else {
      // Its shutdown may still wait behind a stuck attempt on the connect thread.
      Stop(c, Wait::kBounded);
    }
    it = mRetiring.erase(it);
  }
}

void SocketClient::Close() {
  engine::MainThread::Check("SocketClient::Close");
  CancelReconnect();
  CloseConnection();
  JoinRetired(Wait::kBounded);
  // Actions queued for the main loop before this Close (a reconnect, a report) do not run.
  mCloseCount->fetch_add(1);
}

void SocketClient::Destroy() {
  engine::MainThread::Check("SocketClient::Destroy");
  Close();
  ClearQueues();
  StopConnectThread();
}

size_t SocketClient::PendingCount() const {
  return mConn ? mConn->pendingCount.load(std::memory_order_acquire) : 0;
}

size_t SocketClient::PendingBytes() const {
  return mConn ? mConn->pendingBytes.load(std::memory_order_acquire) : 0;
}

size_t SocketClient::QueuedSendBytes() const {
  return mConn ? mConn->sendBytes.load(std::memory_order_acquire) : 0;
}

bool SocketClient::WaitForPending(size_t count, std::chrono::milliseconds timeout) {
  std::shared_ptr<Connection> conn = mConn;
  if (!conn) return count == 0;
  std::unique_lock<std::mutex> lock(conn->packLock);
  return conn->packAdded.wait_for(lock, timeout, [&] { return conn->packages.size() >= count; });
}

bool SocketClient::reconnectAttemptFinished() const {
  return mAttempt && mAttempt->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

int SocketClient::NativeSocket() const { return mConn && !mConn->closed ? mConn->fd : -1; }

bool SocketClient::IsConnected() { return mConn && mConn->IsConnected(); }

}  // namespace hotshell
