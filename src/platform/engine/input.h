// Input: pointer and touch state for the current frame, fed by injected events.
//
// Events are injected from any thread (the window backend, tests, the desktop host) and take
// effect at the input stage of the next frame, in order. Edge flags (button down/up this frame,
// touch phases Began/Ended) hold for exactly the frame in which the event was applied. A touch
// that ended is removed at the following frame.
// Owned by the Engine. Thread: Inject* any thread; readers main thread.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/engine/vector2.h"

namespace hotshell::engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

  // Injection (any thread).
  void InjectMouseMove(Vector2 position);
  void InjectMouseButton(int button, bool down);
  void InjectScroll(Vector2 delta);
  // Begins, moves or ends the touch `fingerId` at `position`.
  void InjectTouch(int fingerId, Vector2 position, TouchPhase phase);

  // State for this frame (main thread).
  Vector2 mousePosition() const { return mouse_position_; }
  Vector2 mouseScrollDelta() const { return scroll_delta_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Touch by index; std::out_of_range outside [0, touchCount).
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  bool mousePresent() const { return true; }

  // No event was applied this frame, no button is held and no touch is down: every reader
  // above sees what it saw in the previous frame, with no edges and no scroll.
  bool quiet() const { return quiet_; }

  // Engine only: applies the events queued since the previous frame. A frame after a quiet one
  // with nothing queued takes no lock.
  void BeginFrame();

 private:
  struct Event {
    enum class Kind { Move, Button, Scroll, Touch } kind;
    Vector2 position;
    int index = 0;  // button or finger
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
  };
  bool ApplyQueued();  // true when it applied any event

  std::mutex mutex_;
  std::vector<Event> queued_;
  std::atomic<bool> queued_any_{false};  // queued_ is not empty; written under mutex_
  bool quiet_ = true;
  Vector2 mouse_position_;
  Vector2 scroll_delta_;
  std::array<bool, kMouseButtons> held_{};
  std::array<bool, kMouseButtons> down_{};
  std::array<bool, kMouseButtons> up_{};
  std::vector<Touch> touches_;
};

}  // namespace hotshell::engine
