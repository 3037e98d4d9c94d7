#include "net/socket_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "logging/log_utils.h"
#include "net/frame_format.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/tween/tween.h"
#include "timers/timer_manager.h"
#include "util/instance_slot.h"

namespace hotshell {

namespace {

// Frames written by one send call at the most.
constexpr size_t kFramesPerWrite = 64;
// How long the send thread looks for a next frame after sending, before it sleeps.
constexpr auto kSendSpin = std::chrono::microseconds(100);

bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Removes every occurrence of `what` from `text`.
void EraseAll(std::string& text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

InstanceSlot<SocketClient> g_instance;

}  // namespace

SocketClient* SocketClient::Singleton() { return g_instance.Get(); }
void SocketClient::SetSingleton(SocketClient* instance) { g_instance.Set(instance); }

SocketClient::SocketClient(TimerManager* timers) : mTimers(timers) {}

SocketClient::~SocketClient() {
  mCloseCount->fetch_add(1);
  CloseConnection();
}

TimerManager& SocketClient::Timers() {
  TimerManager* timers = mTimers != nullptr ? mTimers : TimerManager::Singleton();
  if (timers == nullptr) throw std::logic_error("SocketClient needs a TimerManager for its heartbeat");
  return *timers;
}

std::vector<uint8_t> SocketClient::BuildPackage(const TcpMessage& c2s) { return BuildFrame(c2s); }

std::optional<in_addr> SocketClient::GetHost(const std::string& url) {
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
    LogUtils::LogException("GetHost: lookup of \"" + host + "\" failed: " + gai_strerror(rc));
    return std::nullopt;
  }
  addr = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
  freeaddrinfo(result);
  return addr;
}

void SocketClient::ClearQueues() {
  {
    std::lock_guard<std::mutex> guard(mAllPackagesLock);
    mAllPackages.clear();
    mPendingCount = 0;
    ++mQueuesEmptied;
  }
  mSendList.clear();  // no send thread runs here
  std::lock_guard<std::mutex> guard(mTempSendListLock);
  mTempSendList.clear();
  mTempSendListFilled = false;
}

bool SocketClient::Connect(const std::string& url, int port, Action successAction, Action failedAction,
                           DispatcherAction dispatcher) {
  // Threads of an earlier connection must end before the queues and the socket are replaced.
  CloseConnection();
  mUrl = url;
  mPort = port;
  ConnectSuccessAction = std::move(successAction);
  ConnectFailedAction = std::move(failedAction);
  disPatcherAction = std::move(dispatcher);
  ClearQueues();
  mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (mSocket < 0) {
    LogUtils::LogException(std::string("SocketClient: socket() failed: ") + std::strerror(errno));
    return false;
  }
  return SocketConnection(url, port);
}

bool SocketClient::SocketConnection(const std::string& url, int port) {
  std::optional<in_addr> host = GetHost(url);
  if (!host) return false;
  try {
    if (port < 0 || port > 65535) throw std::out_of_range("SocketClient: port " + std::to_string(port) + " out of range");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr = *host;
    addr.sin_port = htons(static_cast<uint16_t>(port));

    // Asynchronous connect, bounded by kConnectTimeout.
    int flags = fcntl(mSocket, F_GETFL, 0);
    fcntl(mSocket, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(mSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    int error = rc == 0 ? 0 : errno;
    bool completed = rc == 0;
    if (rc != 0 && error == EINPROGRESS) {
      pollfd p{mSocket, POLLOUT, 0};
      int ready;
      do {
        ready = ::poll(&p, 1, static_cast<int>(kConnectTimeout.count()));
      } while (ready < 0 && errno == EINTR);
      completed = ready > 0;
    } else if (rc != 0) {
      completed = true;  // failed at once; the completion below reads the error
    }
    if (!completed) {
      CloseConnection();
      QueueOnMainLoop(ConnectFailedAction, Guard::kWhileAlive);
      return false;
    }

    // Completion: the attempt's outcome.
    mConnected = -1;
    if (error == EINPROGRESS) {
      socklen_t len = sizeof(error);
      getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &len);
    }
    if (error == 0) {
      mConnected = 1;
    } else {
      mConnected = 0;
      LogUtils::LogException("SocketClient: connect to " + url + ":" + std::to_string(port) +
                             " failed: " + std::strerror(error));
    }

    if (mConnected == 1) {
      fcntl(mSocket, F_SETFL, flags & ~O_NONBLOCK);
      // Frames are small and each is written whole: send them at once, without coalescing delay.
      int one = 1;
      setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
      if (mSendTimeout.count() > 0) {
        timeval bound{static_cast<time_t>(mSendTimeout.count() / 1000),
                      static_cast<suseconds_t>(mSendTimeout.count() % 1000 * 1000)};
        setsockopt(mSocket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
      }
      mStopping = false;
      mSocketConnected = true;
      StartWorker(mSendThread, &SocketClient::SendThread);
      StartWorker(mReciveThread, &SocketClient::ReceiveThread);
      mHeartTimerID = Timers().RegisterPermanentLine(kHeartbeatInterval, [this] {
        SendMessage(TcpMessage(TcpMessage::MessageId::HEART_BEAT, nullptr));
      });
      QueueOnMainLoop(ConnectSuccessAction, Guard::kWhileAlive);
      return true;
    }
    QueueOnMainLoop(ConnectFailedAction, Guard::kWhileAlive);
    return false;  // the socket stays open until the next Close
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    CloseConnection();
    return false;
  }
}

void SocketClient::StartWorker(Worker& worker, void (SocketClient::*body)()) {
  std::promise<void> done;
  worker.done = done.get_future();
  worker.thread = std::thread([this, body, done = std::move(done)]() mutable {
    try {
      (this->*body)();
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
    done.set_value();
  });
}

void SocketClient::StopWorker(Worker& worker, const char* name) {
  if (!worker.thread.joinable()) return;
  if (worker.done.wait_for(kThreadStopTimeout) == std::future_status::ready) {
    worker.thread.join();
  } else {
    LogUtils::LogError(std::string("SocketClient: the ") + name + " thread did not stop within 1000 ms");
    worker.thread.detach();
  }
  worker.done = {};
}

void SocketClient::SendMessage(const TcpMessage& c2s) {
  std::vector<uint8_t> frame = BuildPackage(c2s);
  {
    std::lock_guard<std::mutex> guard(mTempSendListLock);
    mTempSendList.push_back(std::move(frame));
    mTempSendListFilled.store(true, std::memory_order_release);
  }
  mTempSendListAdded.notify_one();
}

void SocketClient::SendThread() {
  bool justSent = false;
  while (!mStopping) {
    if (!mSendList.empty()) {
      if (mSocket >= 0 && !mSocketConnected && !IsConnected()) break;
      size_t count = std::min(mSendList.size(), kFramesPerWrite);
      Send(count);
      // Sent or dropped: removed exactly once.
      mSendList.erase(mSendList.begin(), mSendList.begin() + static_cast<std::ptrdiff_t>(count));
      justSent = true;
      continue;
    }
    if (justSent) {
      // Right after traffic the next frame often follows within microseconds (an answer's
      // follow-up, a burst): look for it briefly before paying for a sleep and a wake-up.
      justSent = false;
      auto until = std::chrono::steady_clock::now() + kSendSpin;
      while (!mTempSendListFilled.load(std::memory_order_acquire) && !mStopping &&
             std::chrono::steady_clock::now() < until) {
      }
    }
    std::unique_lock<std::mutex> lock(mTempSendListLock);
    if (!mTempSendList.empty()) {
      for (auto& frame : mTempSendList) mSendList.push_back(std::move(frame));
      mTempSendList.clear();
      mTempSendListFilled.store(false, std::memory_order_relaxed);
      continue;
    }
    // Idle: a queued frame (or Close) wakes the thread at once; 50 ms at the most otherwise.
    mTempSendListAdded.wait_for(lock, std::chrono::milliseconds(50),
                                [this] { return mStopping || !mTempSendList.empty(); });
  }
  if (!mStopping) QueueOnMainLoop([this] { Reconnect(); }, Guard::kUnlessClosed);
}

void SocketClient::Send(size_t count) {
  iovec pieces[kFramesPerWrite];
  size_t first = 0;   // first frame not sent completely
  size_t offset = 0;  // bytes of that frame already sent
  while (first < count) {
    size_t n = 0;
    for (size_t i = first; i < count && n < kFramesPerWrite; ++i, ++n) {
      size_t skip = i == first ? offset : 0;
      pieces[n].iov_base = mSendList[i].data() + skip;
      pieces[n].iov_len = mSendList[i].size() - skip;
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = n;
    ssize_t sent = ::sendmsg(mSocket, &message, MSG_NOSIGNAL);
    if (sent >= 0) {
      for (size_t left = static_cast<size_t>(sent); left > 0 && first < count;) {
        size_t rest = mSendList[first].size() - offset;
        if (left < rest) {
          offset += left;
          break;
        }
        left -= rest;
        ++first;
        offset = 0;
      }
      continue;
    }
    int error = errno;
    if (error == EINTR) continue;
    if (IsWouldBlock(error)) {
      mSendWouldBlock.fetch_add(1);
      // Would block: send the rest of the same frames again once the socket can take them.
      pollfd p{mSocket, POLLOUT, 0};
      ::poll(&p, 1, 50);
      if (mStopping) return;
      continue;
    }
    mSocketConnected = false;
    if (!mStopping) {
      LogUtils::LogException(std::string("SocketClient: send failed: ") + std::strerror(error));
      QueueOnMainLoop([this] { CallClientNetError(); }, Guard::kUnlessClosed);
    }
    return;
  }
}

bool SocketClient::IsConnected() {
  // A zero-byte non-blocking send; MSG_DONTWAIT instead of switching the socket's mode, so the
  // other thread's calls on the same socket are not affected.
  ssize_t n = ::send(mSocket, nullptr, 0, MSG_DONTWAIT | MSG_NOSIGNAL);
  return n < 0 && IsWouldBlock(errno);
}

long SocketClient::ReceiveSome(uint8_t* into, int max) {
  while (true) {
    ssize_t n = ::recv(mSocket, into, static_cast<size_t>(max), 0);
    if (n > 0) return static_cast<long>(n);
    if (n < 0 && errno == EINTR) continue;
    mSocketConnected = false;  // peer closed, or the socket failed
    return n == 0 ? 0 : -1;
  }
}

void SocketClient::ReceiveThread() {
  FrameReader reader([this](uint8_t* into, int max) { return ReceiveSome(into, max); }, mMaxBodyLength);
  while (!mStopping) {
    if (mSocket >= 0 && !mSocketConnected && !IsConnected()) break;
    FrameReader::Result result = reader.ReadFrame();
    if (result.status == FrameReader::Status::kSkipped) continue;
    if (result.status != FrameReader::Status::kMessage) break;
    {
      std::lock_guard<std::mutex> guard(mAllPackagesLock);
      mAllPackages.push_back(std::make_shared<TcpMessage>(std::move(*result.message)));
      mPendingCount = mAllPackages.size();
    }
    mAllPackagesAdded.notify_all();
  }
  if (!mStopping) QueueOnMainLoop([this] { Reconnect(); }, Guard::kUnlessClosed);
}

void SocketClient::Update() {
  if (mConnected != 1) return;
  // Most frames bring no message: they take neither the lock nor a fresh queue.
  if (mPendingCount.load(std::memory_order_acquire) == 0) return;
  std::deque<std::shared_ptr<TcpMessage>> batch;
  uint64_t emptied;
  {
    // The queue is taken whole; the callbacks then run without the lock, so a handler that
    // closes the client cannot deadlock against the receive thread.
    std::lock_guard<std::mutex> guard(mAllPackagesLock);
    batch.swap(mAllPackages);
    mPendingCount = 0;
    emptied = mQueuesEmptied;
  }
  DispatcherAction action = disPatcherAction;
  while (!batch.empty()) {
    std::shared_ptr<TcpMessage> message = std::move(batch.front());
    batch.pop_front();
    if (!action) {
      LogUtils::LogError("Dispatcher tcp msg error!");
      continue;
    }
    try {
      action(message);
    } catch (...) {
      // The messages not yet taken stay queued, ahead of any that arrived meanwhile.
      std::lock_guard<std::mutex> guard(mAllPackagesLock);
      if (mQueuesEmptied == emptied) mAllPackages.insert(mAllPackages.begin(), batch.begin(), batch.end());
      mPendingCount = mAllPackages.size();
      throw;
    }
    std::lock_guard<std::mutex> guard(mAllPackagesLock);
    if (mQueuesEmptied != emptied) return;  // a handler called Connect or Destroy
  }
}

void SocketClient::Reconnect() {
  CloseConnection();
  ++mReconnectTime;
  // Connect replaces the stored values, so it is handed copies.
  Action success = ConnectSuccessAction, failed = ConnectFailedAction;
  DispatcherAction dispatcher = disPatcherAction;
  if (Connect(mUrl, mPort, success, failed, dispatcher)) {
    mReconnectTime = 0;
  } else if (mReconnectTime < kReconnectAttempts) {
    std::weak_ptr<std::atomic<uint64_t>> life = mCloseCount;
    uint64_t closes = mCloseCount->load();
    engine::Tween::DelayedCall(kReconnectDelay, [this, life, closes] {
      auto alive = life.lock();
      if (alive && alive->load() == closes) Reconnect();
    });
  } else {
    CloseConnection();
    QueueOnMainLoop([this] { CallClientNetError(); }, Guard::kWhileAlive);
  }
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
  engine::MainThreadDispatcher* dispatcher = engine::MainThreadDispatcher::Current();
  if (dispatcher == nullptr) {
    LogUtils::LogError("SocketClient: no main-thread dispatcher; a queued action is dropped");
    return;
  }
  std::weak_ptr<std::atomic<uint64_t>> life = mCloseCount;
  uint64_t closes = mCloseCount->load();
  dispatcher->Enqueue([life, closes, guard, action = std::move(action)] {
    auto alive = life.lock();
    if (!alive) return;
    if (guard == Guard::kUnlessClosed && alive->load() != closes) return;
    try {
      action();
    } catch (...) {
      engine::Engine::ReportFailure("SocketClient callback", std::current_exception());
    }
  });
}

void SocketClient::CloseConnection() {
  if (mHeartTimerID != Global::INVALID_ULONG) {
    if (TimerManager* timers = mTimers != nullptr ? mTimers : TimerManager::Singleton()) timers->UnRegisterLine(mHeartTimerID);
    mHeartTimerID = Global::INVALID_ULONG;
  }
  mStopping = true;
  // Shutting the socket down first releases a thread blocked in a send or a receive.
  if (mSocket >= 0) ::shutdown(mSocket, SHUT_RDWR);
  mTempSendListAdded.notify_all();
  StopWorker(mSendThread, "send");
  StopWorker(mReciveThread, "receive");
  if (mSocket >= 0) {
    ::close(mSocket);
    mSocket = -1;
    mConnected = -1;
  }
  mSocketConnected = false;
}

void SocketClient::Close() {
  // The count moves only after the threads have stopped: a thread that found the connection
  // lost just before Close has queued its Reconnect with the old count, which this cancels.
  CloseConnection();
  mCloseCount->fetch_add(1);
}

void SocketClient::Destroy() {
  Close();
  ClearQueues();
}

size_t SocketClient::PendingCount() const {
  return mPendingCount.load(std::memory_order_acquire);
}

bool SocketClient::WaitForPending(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mAllPackagesLock);
  return mAllPackagesAdded.wait_for(lock, timeout, [&] { return mAllPackages.size() >= count; });
}

}  // namespace hotshell
