// UI event data: what a UI event handler receives. BaseEventData is the common part (the
// "used" mark that stops further handling); PointerEventData describes one pointer (mouse button
// or touch) and the objects it is over, pressing or dragging. The pointer event system fills it
// from Input; handlers read it and may mark it used. Main thread.
#pragma once

#include "platform/engine/vector2.h"

namespace hotshell::engine {

class SceneObject;

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  // The object the event is delivered to (set by the dispatcher for each handler).
  SceneObject* selectedObject = nullptr;

 private:
  bool used_ = false;
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  // -1 left mouse, -2 right, -3 middle; touches use their finger id (0 and up).
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  double clickTime = 0;  // unscaled time of the last click
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  SceneObject* pointerEnter = nullptr;     // object under the pointer
  SceneObject* pointerPress = nullptr;     // object that received the press
  SceneObject* rawPointerPress = nullptr;  // object hit at press time, handler or not
  SceneObject* pointerDrag = nullptr;      // object receiving drag events
};

}  // namespace hotshell::engine
