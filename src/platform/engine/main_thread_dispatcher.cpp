#include "platform/engine/main_thread_dispatcher.h"

#include "platform/engine/engine.h"

namespace hotshell::engine {

MainThreadDispatcher* MainThreadDispatcher::Current() {
  Engine* engine = Engine::Current();
  return engine ? &engine->dispatcher() : nullptr;
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
    queued_any_.store(true, std::memory_order_release);
  }
  queued_.notify_all();
}

size_t MainThreadDispatcher::DrainQueued() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
    queued_any_.store(false, std::memory_order_relaxed);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (...) {
      Engine::ReportFailure("main-thread action", std::current_exception());
    }
  }
  return batch.size();
}

bool MainThreadDispatcher::WaitForPending(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return queued_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace hotshell::engine
