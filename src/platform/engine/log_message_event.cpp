#include "platform/engine/log_message_event.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

namespace hotshell::engine {

void LogMessageEvent::Add(Handler handler) {
  if (handler == nullptr) return;
  std::lock_guard lock(mutex_);
  handlers_.push_back(handler);
}

void LogMessageEvent::Remove(Handler handler) {
  std::lock_guard lock(mutex_);
  auto it = std::find(handlers_.rbegin(), handlers_.rend(), handler);
  if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
}

size_t LogMessageEvent::HandlerCount() const {
  std::lock_guard lock(mutex_);
  return handlers_.size();
}

void LogMessageEvent::Raise(std::string_view condition, std::string_view stackTrace,
                            LogType type) const {
  // Copy the handlers out so that none runs under the lock; a few fit without allocating.
  std::array<Handler, 8> small{};
  std::vector<Handler> large;
  const Handler* begin = small.data();
  size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    count = handlers_.size();
    if (count <= small.size()) {
      std::copy(handlers_.begin(), handlers_.end(), small.begin());
    } else {
      large = handlers_;
      begin = large.data();
    }
  }
  for (size_t i = 0; i < count; ++i) {
    try {
      begin[i](condition, stackTrace, type);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "log handler failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "log handler failed with a non-standard exception\n");
    }
  }
}

}  // namespace hotshell::engine
