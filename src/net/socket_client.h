// SocketClient: the one TCP connection between the game and its game server.
//
// Script code connects it, sends TcpMessage envelopes and receives the server's messages; the
// client frames and unframes them, keeps the connection alive with a heartbeat on a permanent
// timer line (every 60 s of game time), reconnects after a loss and reports a lasting failure as
// a "NetError" message through the net-error callback (the registry wires its instance's callback
// to the host-callback listeners).
//
// Reconnecting: one loss starts one reconnect sequence, however many threads notice it. The
// sequence makes at most three attempts: the first at once, the next two 5 s after the one before
// failed (tween delayed call); after the third failure the client closes and reports "NetError"
// once, and waits for script code to call Connect. A connection that ends before it received a
// single frame counts as a failed attempt (a server that accepts and closes at once gets three
// attempts, not a storm); only a connection that received a frame resets the count. Attempts of a
// sequence run on the client's connect thread (started by the first successful Connect), which
// also shuts lost sockets down and starts a new connection's threads: the main thread never waits
// for any of it, and the outcome (the success or failed callback, "NetError") is handled on the
// main loop, in Update.
//
// Bounds: an announced body longer than the body bound (16 MiB by default) is a lost framing,
// logged once with the frame's id and length. Received messages wait in a queue bounded in bytes
// (32 MiB by default, counted as frame bytes): when it is full the receive thread stops reading,
// so TCP flow control holds the server back. Frames queued by SendMessage are bounded the same way
// (32 MiB by default); a queue that is empty always takes one frame, whatever its size. A dead
// peer is found by TCP keepalive (idle 30 s, then 3 probes 5 s apart) and a user timeout (45 s
// for unacknowledged data), and treated as a lost connection.
//
// Owner: SingleManager, for the life of the process; reached through Singleton(). Tests may make
// their own instances.
// Received messages that the dispatcher callback did not keep (the shared pointer it was given
// is the only one left) are given back to the receive threads, which decode later frames into
// them (MessageRecycler); a message the callback keeps is never touched.
//
// Thread: every public member runs on the main thread (debug builds check it at Connect,
// SendMessage, Update, Close and Destroy). Each connection has a send thread and a
// receive thread that work on that connection's socket and locked queues only: no thread of an
// old connection touches a later one, even one that outlived its stop bound in Close. SendMessage
// writes a frame itself (non-blocking) when the send thread has nothing queued, and queues it
// otherwise; it never waits for the network. Every callback into script code runs on the main
// thread (queued through the engine's main-thread dispatcher, or inside Update).
// Failures: connect failures return false (with the failed callback queued when the attempt
// itself failed or timed out); a broken connection, a wrong frame flag or an impossible body
// length make the client reconnect; a body that does not encode, or a full send queue, makes
// SendMessage throw and queue nothing; every other failure is logged. Close and Destroy never run
// script code.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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

  // Most bytes asked of one receive from the connection's read buffer.
  static constexpr int cPackageMaxLength = FrameReader::cPackageMaxLength;
  // Bound of one connect attempt, and of the wait for each thread in Close.
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};
  static constexpr std::chrono::milliseconds kThreadStopTimeout{1000};
  // Seconds between heartbeats, and between reconnect attempts; attempts after a loss.
  static constexpr int kHeartbeatInterval = 60;
  static constexpr double kReconnectDelay = 5.0;
  static constexpr int kReconnectAttempts = 3;
  // Default bounds of the two queues, in frame bytes.
  static constexpr size_t kDefaultReceiveQueueBytes = size_t{32} << 20;
  static constexpr size_t kDefaultSendQueueBytes = size_t{32} << 20;

  // How a dead peer is found (TCP keepalive and user timeout, set on each new socket).
  struct DeadPeerDetection {
    std::chrono::seconds keepAliveIdle{30};      // quiet time before the first probe
    std::chrono::seconds keepAliveInterval{5};   // between probes
    int keepAliveProbes = 3;                     // unanswered probes that end the connection
    std::chrono::milliseconds userTimeout{45000};  // longest wait for sent data to be acknowledged
  };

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
  // Blocks for up to about 5 s. True when connected. An existing connection is closed first, and
  // a reconnect sequence under way is given up (without a report); the attempt count starts at 0.
  bool Connect(const std::string& url, int port, Action successAction, Action failedAction,
               DispatcherAction disPatcherAction);
  // Frames `c2s` and sends or queues the frame. Throws std::runtime_error when the body does not
  // encode ("Serialize Failed: " logged) or the send queue is full; nothing is queued then.
  void SendMessage(const TcpMessage& c2s);
  // Hands the queued server messages to the dispatcher callback, in arrival order (nothing while
  // not connected), then takes the outcome of a finished reconnect attempt, then handles a lost
  // connection (an attempt it starts is taken on a later frame at the earliest). A
  // callback that throws leaves Update; the rest stay queued.
  void Update();
  // Ends the connection; waits at most 1 s for each thread. Queues stay as they are. A reconnect
  // that a lost connection had scheduled, or an attempt under way, does not go on after Close.
  void Close();
  // Close, then empties the three queues and ends the connect thread (a later Connect starts it again).
  void Destroy();
  // Send and receive threads: true only when a zero-byte non-blocking send would block.
  bool IsConnected();

  // The frame of `c2s` (header and body); throws like SendMessage.
  static std::vector<uint8_t> BuildPackage(const TcpMessage& c2s);
  // Resolves `url` as Connect does; absent (and, for a failed lookup, logged) when it does not.
  // `error`, when given, receives the lookup's failure text instead of the log.
  static std::optional<in_addr> GetHost(const std::string& url, std::string* error = nullptr);

  // Receives the JSON text {"funName":"NetError","methodName":...} of a lasting failure, on the
  // main thread; without one the report is logged as an error.
  void SetNetErrorReport(NetErrorReport report) { mNetErrorReport = std::move(report); }
  const NetErrorReport& netErrorReport() const { return mNetErrorReport; }

  // Upper bound of an announced body length (16 MiB by default); a longer frame is a lost framing.
  // Takes effect at the next connect, like the settings below.
  void SetMaxBodyLength(int32_t bytes) { mMaxBodyLength = bytes; }
  // Bounds of the received-message queue and of the send queue, in frame bytes.
  void SetReceiveQueueLimit(size_t bytes) { mReceiveQueueLimit = bytes; }
  void SetSendQueueLimit(size_t bytes) { mSendQueueLimit = bytes; }
  void SetDeadPeerDetection(const DeadPeerDetection& settings) { mDeadPeer = settings; }
  // Bound of one blocking send, set on the sockets of later connects; a send that cannot go on
  // for this long fails with "would block" and is made again. 0, the default, waits without bound.
  void SetSendTimeout(std::chrono::milliseconds timeout) { mSendTimeout = timeout; }
  // Sends that failed with "would block" and were made again, since this client was created.
  uint64_t sendWouldBlockCount() const { return mSendWouldBlock->load(); }
  // Result of the last connect attempt: -1 undetermined, 0 failed, 1 connected.
  int connected() const { return mConnected; }
  uint64_t heartTimerId() const { return mHeartTimerID; }
  int reconnectTime() const { return mReconnectTime; }
  // True while a reconnect attempt runs on its connect thread.
  bool reconnectAttemptRunning() const { return mAttempt != nullptr; }
  // True when that attempt has finished and its outcome waits for the next Update.
  bool reconnectAttemptFinished() const;
  // Messages received and not yet dispatched (read without the queue's lock, so polling it does
  // not slow the receive thread down), and their frame bytes.
  size_t PendingCount() const;
  size_t PendingBytes() const;
  // Frame bytes queued for sending and not yet written.
  size_t QueuedSendBytes() const;
  // Waits until at least `count` messages are queued or `timeout` passes; true when they are.
  bool WaitForPending(size_t count, std::chrono::milliseconds timeout);
  // The socket of the current connection (-1 when none), for tests that read its options.
  int NativeSocket() const;

 private:
  struct Settings;
  struct Connection;
  struct Attempt;
  struct ConnectWorker;
  enum class Outcome { kNoAddress, kTimedOut, kFailed, kConnected };

  // Runs an attempt's connect procedure on the calling thread (main, or the connect thread).
  static void RunAttempt(Attempt& attempt);
  // Main thread: takes the outcome of a finished attempt (callbacks, connection); true when connected.
  bool FinishAttempt(Attempt& attempt);
  void StartReconnectAttempt();
  void ReconnectAttemptFailed();
  void OnConnectionLost();
  void CancelReconnect();
  // Stops the current connection's threads: waits up to 1 s for each, or (kNo) leaves them to
  // JoinRetired, which joins threads that have ended (kNo) or waits for them (kBounded).
  enum class Wait { kBounded, kNo };
  void CloseConnection(Wait wait = Wait::kBounded);
  // Stops `c`'s threads: with kBounded shuts its socket down and waits up to 1 s for each; with
  // kNo only tells them to stop.
  static void Stop(Connection& c, Wait wait);
  // The connect thread, started by a successful Connect (or, if it was let go, the next attempt).
  ConnectWorker& ConnectThread();
  // Ends the connect thread (idle once a reconnect is given up), waiting at most 1 s.
  void StopConnectThread();
  void JoinRetired(Wait wait);
  void ClearQueues();
  void Reconnect();
  void CallClientNetError();
  // Runs `action` on the main thread during a later frame, unless this client is gone by then
  // (or, with kUnlessClosed, Close has been called since).
  enum class Guard { kWhileAlive, kUnlessClosed };
  void QueueOnMainLoop(Action action, Guard guard);
  TimerManager& Timers();

  std::string mUrl;
  int mPort = -1;
  std::shared_ptr<Connection> mConn;  // the current (or last closed) connection and its queues
  std::shared_ptr<Attempt> mAttempt;  // a reconnect attempt on the connect thread
  std::shared_ptr<ConnectWorker> mWorker;
  std::vector<std::shared_ptr<Connection>> mRetiring;  // lost connections whose threads are ending
  // Storage that Update reuses from frame to frame (main thread).
  struct Spare;
  std::unique_ptr<Spare> mSpareStorage;
  uint64_t mHeartTimerID = Global::INVALID_ULONG;
  int mConnected = -1;
  int mReconnectTime = 0;

  Action ConnectSuccessAction;
  Action ConnectFailedAction;
  DispatcherAction disPatcherAction;
  NetErrorReport mNetErrorReport;

  TimerManager* mTimers;
  int32_t mMaxBodyLength = FrameReader::kDefaultMaxBodyLength;
  size_t mReceiveQueueLimit = kDefaultReceiveQueueBytes;
  size_t mSendQueueLimit = kDefaultSendQueueBytes;
  DeadPeerDetection mDeadPeer;
  std::chrono::milliseconds mSendTimeout{0};
  std::shared_ptr<std::atomic<uint64_t>> mSendWouldBlock = std::make_shared<std::atomic<uint64_t>>(0);
  // Liveness and Close count, read by actions queued for the main loop; mSequence moves when a
  // reconnect sequence is given up, so its delayed attempt does not run.
  std::shared_ptr<std::atomic<uint64_t>> mCloseCount = std::make_shared<std::atomic<uint64_t>>(0);
  uint64_t mSequence = 0;
};

}  // namespace hotshell
