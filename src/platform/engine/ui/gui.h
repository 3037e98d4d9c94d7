// GUI and GUILayout: the immediate-mode GUI calls that components make in OnGUI. GUI places
// controls at explicit rectangles (GUI pixels, origin top left); GUILayout places them one after
// another (vertically, or in a horizontal row). Both draw into the current engine's GuiContext.
//
// Thread: main thread (inside OnGUI). Failures: with no engine, calls do nothing and return
// false / the given scroll position.
#pragma once

#include <string_view>

#include "platform/engine/ui/color.h"
#include "platform/engine/ui/gui_context.h"
#include "platform/engine/ui/rect.h"
#include "platform/engine/vector2.h"

namespace hotshell::engine {

class GUI {
 public:
  // The skin of the current context (a process stand-in when there is none).
  static GUISkin& skin();
  static Color color();
  static void SetColor(Color c);
  // True in the pass where a press on the button is released over it.
  static bool Button(const Rect& r, std::string_view text);
  // True in every pass while the button is held.
  static bool RepeatButton(const Rect& r, std::string_view text);
};

class GUILayout {
 public:
  static void BeginHorizontal();
  static void EndHorizontal();
  static void Space(float pixels);
  // A button of exactly width x height.
  static bool Button(std::string_view text, float width, float height);
  static void Label(std::string_view text);
  // A scroll view of width x height starting at `scroll`; returns the position to keep.
  static Vector2 BeginScrollView(Vector2 scroll, float width, float height);
  static void EndScrollView();
};

}  // namespace hotshell::engine
