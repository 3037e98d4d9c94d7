// InputScript: input events scheduled by frame, for headless runs and tests (the player's
// --input option). Each event is handed to DeliverInputEvent, the path window events take, so
// that it takes effect at the input stage of its frame (Time::frameCount == frame).
//
// Text form: events separated by ";", each "VERB [X,Y] [OPTION] @FRAME", positions in canvas
// pixels (origin bottom-left, y up), frames counted from 1 (the first frame the player runs):
//   down X,Y [left|right|middle] @F    press a mouse button at X,Y (left by default)
//   move X,Y @F                        move the mouse
//   up [X,Y] [left|right|middle] @F    release (where the mouse is, or at X,Y)
//   wheel DX,DY @F                     scroll
//   touch-down X,Y [#N] @F             finger N (0 by default) touches
//   touch-move X,Y [#N] @F             and moves
//   touch-up [X,Y] [#N] @F             and lifts (where it is, or at X,Y)
//   pause @F, resume @F                the application goes to the background and back
//   focus @F, blur @F                  the application gains or loses the focus
//   resize W,H @F                      the screen (in a window: the window) becomes W x H
// Example: "down 780,620 @30; up @40" clicks at (780, 620). Parse throws std::invalid_argument
// naming the bad event. Events of one frame are delivered in the order given.
//
// Attach registers an end-of-frame hook on the engine (events for frame N are delivered at the
// end of frame N-1; those for the coming frame, or earlier ones, at Attach). Owned by its user
// (the player, a test); detach or destroy it before the engine. Thread: main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input_event.h"

namespace hotshell::engine {

class InputScript {
 public:
  struct Step {
    int64_t frame = 1;
    InputEvent event;
  };

  InputScript() = default;
  explicit InputScript(std::vector<Step> steps);
  ~InputScript();
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;

  static InputScript Parse(std::string_view text);
  static std::vector<Step> ParseSteps(std::string_view text);

  // Adds an event for `frame` (tests build scripts this way; a frame already past is delivered
  // at the next end of frame).
  void Schedule(int64_t frame, InputEvent event);

  void Attach(Engine& engine);
  void Detach();

  const std::vector<Step>& steps() const { return steps_; }
  // Events not delivered yet.
  size_t pending() const { return steps_.size() - next_; }

 private:
  void DeliverUpTo(int64_t frame);

  std::vector<Step> steps_;  // stable-sorted by frame
  size_t next_ = 0;
  Engine* engine_ = nullptr;
  FrameHookId hook_ = 0;
};

}  // namespace hotshell::engine
