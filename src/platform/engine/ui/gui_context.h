// GuiContext: the immediate-mode GUI of one engine, backed by a Dear ImGui context.
//
// Each frame: the LateUpdate-stage hook begins a GUI frame (display size from the Screen, pointer
// from Input: the mouse, or the first touch when there is one, converted to GUI pixels with the
// origin at the top left); components draw in OnGUI through GUI / GUILayout (gui.h); the Gui-stage
// hook ends the frame, producing ImGui draw data that the window draws (headless mode builds the
// same data and draws nothing). Every call is also recorded as a GuiItem, so tests see the frame.
//
// Created on first use of GUI calls (or by For) on a hidden object that survives scene loads;
// it owns the ImGui context and frees it when the engine goes. GUI colour and the automatic layout
// reset at each frame start; all OnGUI hooks of a frame share one layout.
// Thread: main thread. Failures: calls outside a frame start one; a GUI call with no engine does
// nothing and returns false.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui/color.h"
#include "platform/engine/ui/rect.h"

struct ImGuiContext;
struct ImDrawData;

namespace hotshell::engine {

struct GuiItem {
  enum class Kind { Button, RepeatButton, Label, Space, BeginHorizontal, EndHorizontal,
                    BeginScrollView, EndScrollView };
  Kind kind = Kind::Label;
  Rect rect;           // GUI pixels, origin top left
  std::string text;
  Color color;         // GUI colour at the call
  int fontSize = 0;    // style font size at the call
  bool result = false;  // pressed / held
  Vector2 scroll;       // position returned by BeginScrollView
};

struct GUIStyle {
  int fontSize = 14;
};

struct GUISkin {
  GUIStyle button;
  GUIStyle label;
};

class GuiContext : public Component {
 public:
  std::string TypeName() const override { return "GuiContext"; }

  // The context of `engine`, created when missing.
  static GuiContext& For(Engine& engine);
  // The context of the current engine, or null when there is no engine.
  static GuiContext* Current();

  ~GuiContext() override;

  GUISkin& skin() { return skin_; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  // Items recorded in the frame being built, and in the last finished frame.
  const std::vector<GuiItem>& items() const { return items_; }
  const std::vector<GuiItem>& lastFrame() const { return last_frame_; }
  // ImGui draw data of the last finished frame (valid until the next frame ends), or null.
  ImDrawData* drawData() const;
  ImGuiContext* imgui() const { return imgui_; }

  void BeginFrame();
  void EndFrame();
  bool frameOpen() const { return frame_open_; }

  // Widgets (GUI pixels). Used by gui.h.
  bool Button(const Rect& r, std::string_view text, bool repeat);
  void Label(std::string_view text);
  void Space(float pixels);
  void BeginHorizontal();
  void EndHorizontal();
  bool LayoutButton(std::string_view text, float width, float height);
  Vector2 BeginScrollView(Vector2 scroll, float width, float height);
  void EndScrollView();

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Layout {
    bool horizontal = false;
    Vector2 origin;   // top-left of the group, in its window's coordinates
    Vector2 cursor;   // next item position
    float extent = 0;  // row height (horizontal) or widest item (vertical)
  };
  void Ensure();
  // Next automatic-layout rect of the given size; advances the layout.
  Rect NextRect(float width, float height);
  void Record(GuiItem::Kind kind, const Rect& r, std::string_view text, int font_size, bool result);
  float FontScale(int font_size) const;

  ImGuiContext* imgui_ = nullptr;
  FrameHookId begin_hook_ = 0;
  FrameHookId end_hook_ = 0;
  bool frame_open_ = false;
  GUISkin skin_;
  Color color_ = Color::white();
  std::vector<Layout> layouts_;
  std::vector<Vector2> scroll_requests_;
  std::map<int, Vector2> scroll_returned_;
  int scroll_views_ = 0;
  int widget_counter_ = 0;
  std::vector<GuiItem> items_;
  std::vector<GuiItem> last_frame_;
};

}  // namespace hotshell::engine
