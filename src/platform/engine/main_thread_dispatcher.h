// MainThreadDispatcher: lets any thread queue an action for the main loop.
//
// Enqueue is safe from any thread; the engine drains the queue once per frame on the main thread
// (Engine::Tick, after host messages). An action queued while the queue is draining runs in the
// next frame, so a self-requeueing action cannot stall a frame. An action that throws is reported
// on the engine console and the remaining actions still run.
// Owned by the Engine; MainThreadDispatcher::Current() is the current engine's dispatcher.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace hotshell::engine {

class MainThreadDispatcher {
 public:
  // The current engine's dispatcher; null when no engine exists. Main thread: another thread
  // must not hold the pointer, since the engine may be destroyed meanwhile; it uses PostToCurrent.
  static MainThreadDispatcher* Current();
  // Any thread: queues `action` on the current engine's dispatcher and returns true; false (and
  // nothing queued) when there is no engine or the current one is being destroyed. The look-up
  // and the queueing happen under the lock that an engine's destruction takes, so nothing is
  // ever posted to a dispatcher that is being destroyed.
  static bool PostToCurrent(std::function<void()> action);

  // Any thread. Empty actions are ignored.
  void Enqueue(std::function<void()> action);
  // Main thread: runs the actions queued before this call, in order; returns how many ran.
  // Most frames find nothing queued: no lock, and no queue made and freed.
  size_t Drain() { return queued_any_.load(std::memory_order_acquire) ? DrainQueued() : 0; }
  size_t Pending() const;
  // Main thread: blocks until an action is queued (true) or `timeout` passed (false), for a
  // loop that has nothing to do until another thread hands it work (tests waiting for a
  // thread-pool continuation).
  bool WaitForPending(std::chrono::milliseconds timeout) const;

  // Marks the dispatcher as started by the shell (ClientMessageDisPatcher does so at creation).
  // Actions are accepted and drained either way; the flag records that the service was started.
  void Start() { started_ = true; }
  bool IsStarted() const { return started_; }

 private:
  size_t DrainQueued();

  mutable std::mutex mutex_;
  mutable std::condition_variable queued_;
  std::deque<std::function<void()>> queue_;
  std::atomic<bool> queued_any_{false};  // queue_ is not empty; written under mutex_
  bool started_ = false;
};

}  // namespace hotshell::engine
