#include "platform/engine/input_event.h"

#include "platform/engine/engine.h"

namespace hotshell::engine {

void DeliverInputEvent(Engine& engine, const InputEvent& e) {
  Input& input = engine.input();
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::MouseDown:
      input.InjectMouseMove(e.position);
      input.InjectMouseButton(e.button, true);
      break;
    case K::MouseMove:
      input.InjectMouseMove(e.position);
      break;
    case K::MouseUp:
      if (e.hasPosition) input.InjectMouseMove(e.position);
      input.InjectMouseButton(e.button, false);
      break;
    case K::Wheel:
      input.InjectScroll(e.delta);
      break;
    case K::TouchDown:
      input.InjectTouch(e.finger, e.position, TouchPhase::Began);
      break;
    case K::TouchMove:
      input.InjectTouch(e.finger, e.position, TouchPhase::Moved);
      break;
    case K::TouchUp:
      input.InjectTouch(e.finger, e.position, TouchPhase::Ended);
      break;
    case K::Pause:
      engine.PostApplicationPause(true);
      break;
    case K::Resume:
      engine.PostApplicationPause(false);
      break;
    case K::FocusGained:
      engine.PostApplicationFocus(true);
      break;
    case K::FocusLost:
      engine.PostApplicationFocus(false);
      break;
    case K::Resize: {
      const int w = static_cast<int>(e.position.x), h = static_cast<int>(e.position.y);
      engine.dispatcher().Enqueue([&engine, w, h] { engine.screen().SetSize(w, h); });
      break;
    }
  }
}

std::string InputEventKindName(InputEvent::Kind kind) {
  using K = InputEvent::Kind;
  switch (kind) {
    case K::MouseDown: return "down";
    case K::MouseMove: return "move";
    case K::MouseUp: return "up";
    case K::Wheel: return "wheel";
    case K::TouchDown: return "touch-down";
    case K::TouchMove: return "touch-move";
    case K::TouchUp: return "touch-up";
    case K::Pause: return "pause";
    case K::Resume: return "resume";
    case K::FocusGained: return "focus";
    case K::FocusLost: return "blur";
    case K::Resize: return "resize";
  }
  return "?";
}

}  // namespace hotshell::engine
