#include "platform/engine/input.h"

#include <algorithm>

namespace hotshell::engine {

void Input::InjectMouseMove(Vector2 position) {
  std::lock_guard lock(mutex_);
  queued_.push_back({Event::Kind::Move, position});
  queued_any_.store(true, std::memory_order_release);
}

void Input::InjectMouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) return;
  std::lock_guard lock(mutex_);
  queued_.push_back({Event::Kind::Button, {}, button, down});
  queued_any_.store(true, std::memory_order_release);
}

void Input::InjectScroll(Vector2 delta) {
  std::lock_guard lock(mutex_);
  queued_.push_back({Event::Kind::Scroll, delta});
  queued_any_.store(true, std::memory_order_release);
}

void Input::InjectTouch(int fingerId, Vector2 position, TouchPhase phase) {
  std::lock_guard lock(mutex_);
  queued_.push_back({Event::Kind::Touch, position, fingerId, false, phase});
  queued_any_.store(true, std::memory_order_release);
}

bool Input::GetMouseButton(int button) const {
  return button >= 0 && button < kMouseButtons && held_[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtons && down_[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtons && up_[static_cast<size_t>(button)];
}

[[gnu::hot]] void Input::BeginFrame() {
  // After a quiet frame there are no edges, scroll or touches to clear.
  if (quiet_ && !queued_any_.load(std::memory_order_acquire)) return;
  const bool applied = ApplyQueued();
  quiet_ = !applied && touches_.empty() && std::find(held_.begin(), held_.end(), true) == held_.end();
}

bool Input::ApplyQueued() {
  std::vector<Event> events;
  {
    std::lock_guard lock(mutex_);
    events.swap(queued_);
    queued_any_.store(false, std::memory_order_relaxed);
  }
  down_.fill(false);
  up_.fill(false);
  scroll_delta_ = {};
  // Touches that ended last frame are gone; the others are stationary until moved.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  for (const auto& e : events) {
    switch (e.kind) {
      case Event::Kind::Move:
        mouse_position_ = e.position;
        break;
      case Event::Kind::Button: {
        auto b = static_cast<size_t>(e.index);
        if (e.down && !held_[b]) down_[b] = true;
        if (!e.down && held_[b]) up_[b] = true;
        held_[b] = e.down;
        break;
      }
      case Event::Kind::Scroll:
        scroll_delta_ += e.position;
        break;
      case Event::Kind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.index; });
        if (it == touches_.end()) {
          if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) break;  // unknown finger
          touches_.push_back({e.index, e.position, {}, TouchPhase::Began});
          break;
        }
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // A touch that began this frame reports Began until the frame ends, unless it ended.
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
          it->phase = e.phase;
        } else if (it->phase != TouchPhase::Began) {
          it->phase = TouchPhase::Moved;
        }
        break;
      }
    }
  }
  return !events.empty();
}

}  // namespace hotshell::engine
