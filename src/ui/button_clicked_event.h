// ButtonClickedEvent: a multicast event with no arguments. Listeners run in the order they were
// added; Invoke calls the listeners present when it starts (a listener added or removed during
// an invoke takes effect from the next one).
//
// Owned by the control that exposes it. Thread: main thread. Failures: a listener's exception
// propagates to the caller of Invoke and the later listeners do not run.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace hotshell {

class ButtonClickedEvent {
 public:
  using Listener = std::function<void()>;
  using ListenerId = std::uint64_t;

  ListenerId AddListener(Listener listener) {
    const ListenerId id = next_id_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int GetListenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke() const {
    const auto snapshot = listeners_;
    for (const auto& [id, fn] : snapshot) {
      if (fn) fn();
    }
  }

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId next_id_ = 1;
};

}  // namespace hotshell
