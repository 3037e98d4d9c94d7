// SocketClient: the one TCP connection between the game and its game server.
//
// Script code connects it, sends TcpMessage envelopes and receives the server's messages; the
// client frames and unframes them, keeps the connection alive with a heartbeat on a permanent
// timer line (every 60 s of game time), reconnects after a loss (three attempts, 5 s apart,
// through the tween delayed call) and reports a lasting failure as a "NetError" message through
// the net-error callback (the registry wires its instance's callback to the host-callback
// listeners).
//
// Owner: SingleManager, for the life of the process; reached through Singleton(). Tests may make
// their own instances.
// Thread: every public member runs on the main thread. A send thread and a receive thread do the
// socket work; they meet the main thread only through the two locked queues, and every callback
// into script code runs on the main thread (queued through the engine's main-thread dispatcher,
// or inside Update).
// Failures: connect failures return false (with the failed callback queued when the attempt
// itself failed or timed out); a broken connection, a wrong frame flag or an impossible body
// length make the client reconnect; a body that does not encode makes SendMessage throw; every
// other failure is logged. Close and Destroy never run script code.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

#include "net/frame_reader.h"
#include "net/tcp_message.h"
#include "util/global.h"

namespace hotshell {

class TimerManager;

class SocketClient {
 public:
  using Action = std::function<void()>;
  using DispatcherAction = std::function<void(const std::shared_ptr<TcpMessage>&)>;
  using NetErrorReport = std::function<void(const std::string& report)>;

  // Most bytes asked of one socket receive.
  static constexpr int cPackageMaxLength = FrameReader::cPackageMaxLength;
  // Bound of one connect attempt, and of the wait for each thread in Close.
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};
  static constexpr std::chrono::milliseconds kThreadStopTimeout{1000};
  // Seconds between heartbeats, and between reconnect attempts; attempts after a loss.
  static constexpr int kHeartbeatInterval = 60;
  static constexpr double kReconnectDelay = 5.0;
  static constexpr int kReconnectAttempts = 3;

  // The registry's instance (SingleManager::Init sets it); null before.
  static SocketClient* Singleton();
  static void SetSingleton(SocketClient* instance);

  // `timers` carries the heartbeat line; null means TimerManager::Singleton() at connect time.
  explicit SocketClient(TimerManager* timers = nullptr);
  ~SocketClient();
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  // Stores the arguments, empties the three queues, and connects: `url` is a literal IPv4
  // address, or a host name behind "http://" or "https://" (looked up without the prefix).
  // Blocks for up to about 5 s. True when connected. An existing connection is closed first.
  bool Connect(const std::string& url, int port, Action successAction, Action failedAction,
               DispatcherAction disPatcherAction);
  // Frames `c2s` and queues the frame for the send thread. Throws std::runtime_error when the
  // body does not encode; nothing is queued then.
  void SendMessage(const TcpMessage& c2s);
  // Hands the queued server messages to the dispatcher callback, in arrival order; does nothing
  // while not connected. A callback that throws leaves Update; the rest stay queued.
  void Update();
  // Ends the connection; waits at most 1 s for each thread. Queues stay as they are. A reconnect
  // that a lost connection had scheduled does not run after Close.
  void Close();
  // Close, then empties the three queues.
  void Destroy();
  // Send and receive threads: true only when a zero-byte non-blocking send would block.
  bool IsConnected();

  // The frame of `c2s` (header and body); throws like SendMessage.
  static std::vector<uint8_t> BuildPackage(const TcpMessage& c2s);
  // Resolves `url` as Connect does; absent (and, for a failed lookup, logged) when it does not.
  static std::optional<in_addr> GetHost(const std::string& url);

  // Receives the JSON text {"funName":"NetError","methodName":...} of a lasting failure, on the
  // main thread; without one the report is logged as an error.
  void SetNetErrorReport(NetErrorReport report) { mNetErrorReport = std::move(report); }

  // Upper bound of an announced body length (16 MiB by default); a longer frame is a lost framing.
  void SetMaxBodyLength(int32_t bytes) { mMaxBodyLength = bytes; }
  // Bound of one blocking send, set on the sockets of later connects; a send that cannot go on
  // for this long fails with "would block" and is made again. 0, the default, waits without bound.
  void SetSendTimeout(std::chrono::milliseconds timeout) { mSendTimeout = timeout; }
  // Sends that failed with "would block" and were made again, since this client was created.
  uint64_t sendWouldBlockCount() const { return mSendWouldBlock.load(); }
  // Result of the last connect attempt: -1 undetermined, 0 failed, 1 connected.
  int connected() const { return mConnected.load(); }
  uint64_t heartTimerId() const { return mHeartTimerID; }
  int reconnectTime() const { return mReconnectTime; }
  // Messages received and not yet dispatched (read without the queue's lock, so polling it does
  // not slow the receive thread down).
  size_t PendingCount() const;
  // Waits until at least `count` messages are queued or `timeout` passes; true when they are.
  bool WaitForPending(size_t count, std::chrono::milliseconds timeout);

 private:
  struct Worker {
    std::thread thread;
    std::future<void> done;
  };

  bool SocketConnection(const std::string& url, int port);
  void CloseConnection();
  void ClearQueues();
  void StartWorker(Worker& worker, void (SocketClient::*body)());
  void StopWorker(Worker& worker, const char* name);
  void SendThread();
  void ReceiveThread();
  // Sends the first `count` frames of mSendList whole and in order (one write for all of them
  // where the socket takes it). A socket error other than "would block" drops the rest, marks
  // the socket not connected and queues the network-error report; Close stops it too.
  void Send(size_t count);
  long ReceiveSome(uint8_t* into, int max);
  void Reconnect();
  void CallClientNetError();
  // Runs `action` on the main thread during a later frame, unless this client is gone by then
  // (or, with kUnlessClosed, Close has been called since).
  enum class Guard { kWhileAlive, kUnlessClosed };
  void QueueOnMainLoop(Action action, Guard guard);
  TimerManager& Timers();

  std::string mUrl;
  int mPort = -1;
  int mSocket = -1;
  Worker mSendThread;
  Worker mReciveThread;
  uint64_t mHeartTimerID = Global::INVALID_ULONG;
  std::atomic<int> mConnected{-1};
  int mReconnectTime = 0;

  std::mutex mAllPackagesLock;
  std::condition_variable mAllPackagesAdded;
  std::deque<std::shared_ptr<TcpMessage>> mAllPackages;
  uint64_t mQueuesEmptied = 0;  // counts ClearQueues, so a dispatch batch stops after one
  std::atomic<size_t> mPendingCount{0};  // mAllPackages.size(), kept under its lock

  std::deque<std::vector<uint8_t>> mSendList;
  std::mutex mTempSendListLock;
  std::condition_variable mTempSendListAdded;
  std::vector<std::vector<uint8_t>> mTempSendList;
  std::atomic<bool> mTempSendListFilled{false};  // mTempSendList is not empty (read without the lock)

  Action ConnectSuccessAction;
  Action ConnectFailedAction;
  DispatcherAction disPatcherAction;
  NetErrorReport mNetErrorReport;

  TimerManager* mTimers;
  int32_t mMaxBodyLength = FrameReader::kDefaultMaxBodyLength;
  std::chrono::milliseconds mSendTimeout{0};
  std::atomic<uint64_t> mSendWouldBlock{0};
  // The threads stop when set; set by Close before the socket is shut down.
  std::atomic<bool> mStopping{false};
  // Whether the socket still reports itself connected: cleared by a failed send or receive.
  std::atomic<bool> mSocketConnected{false};
  // Liveness and Close count, read by actions queued for the main loop.
  std::shared_ptr<std::atomic<uint64_t>> mCloseCount = std::make_shared<std::atomic<uint64_t>>(0);
};

}  // namespace hotshell
