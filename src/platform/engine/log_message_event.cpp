#include "platform/engine/log_message_event.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace hotshell::engine {

LogMessageEvent::LogMessageEvent() {
  lists_.push_back(std::make_unique<const std::vector<Handler>>());
  current_.store(lists_.back().get(), std::memory_order_release);
}

LogMessageEvent::~LogMessageEvent() = default;

void LogMessageEvent::Publish(std::vector<Handler> next) {
  lists_.push_back(std::make_unique<const std::vector<Handler>>(std::move(next)));
  current_.store(lists_.back().get(), std::memory_order_release);
}

void LogMessageEvent::Add(Handler handler) {
  if (handler == nullptr) return;
  std::lock_guard lock(mutex_);
  std::vector<Handler> next = *current_.load(std::memory_order_relaxed);
  next.push_back(handler);
  Publish(std::move(next));
}

void LogMessageEvent::Remove(Handler handler) {
  std::lock_guard lock(mutex_);
  std::vector<Handler> next = *current_.load(std::memory_order_relaxed);
  auto it = std::find(next.rbegin(), next.rend(), handler);
  if (it == next.rend()) return;
  next.erase(std::next(it).base());
  Publish(std::move(next));
}

size_t LogMessageEvent::HandlerCount() const {
  return current_.load(std::memory_order_acquire)->size();
}

void LogMessageEvent::Raise(std::string_view condition, std::string_view stackTrace,
                            LogType type) const {
  const std::vector<Handler>& handlers = *current_.load(std::memory_order_acquire);
  for (Handler handler : handlers) {
    try {
      handler(condition, stackTrace, type);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "log handler failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "log handler failed with a non-standard exception\n");
    }
  }
}

}  // namespace hotshell::engine
