// InputEvent: one event of a device as the shell receives it — a mouse button, move or wheel, a
// touch, or an application state change (pause, resume, focus gained or lost) — with positions
// in canvas pixels (origin bottom-left, y up).
//
// DeliverInputEvent is the one path from a device into the engine: the window backend turns SDL
// events into InputEvents, the player's scripted input (--input) and tests make their own, and
// all of them pass them here. Pointer events become Input injections (they take effect at the
// next frame's input stage, in order, where the UI event system turns them into UI events);
// application events become the engine's application pause / focus events; a resize sets the
// screen's size on the main thread (through the dispatcher), which a window then takes.
// Thread: any thread (Input and Engine take their own locks).
#pragma once

#include <string>

#include "platform/engine/vector2.h"

namespace hotshell::engine {

class Engine;

struct InputEvent {
  enum class Kind {
    MouseDown,   // button at position (moves there first)
    MouseMove,   // to position
    MouseUp,     // button; at position when hasPosition
    Wheel,       // scroll by delta
    TouchDown,   // finger at position
    TouchMove,
    TouchUp,
    Pause,       // the application goes to the background
    Resume,      // and comes back
    FocusGained,
    FocusLost,
    Resize,      // the screen (in a window: the window) takes the size `position` (width, height)
  };
  Kind kind = Kind::MouseMove;
  Vector2 position;
  bool hasPosition = true;
  Vector2 delta;   // Wheel
  int button = 0;  // 0 left, 1 right, 2 middle
  int finger = 0;  // touches
};

void DeliverInputEvent(Engine& engine, const InputEvent& event);

// The name of a kind as the --input syntax spells it ("down", "touch-move", "pause" ...).
std::string InputEventKindName(InputEvent::Kind kind);

}  // namespace hotshell::engine
