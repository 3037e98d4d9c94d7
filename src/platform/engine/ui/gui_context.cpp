#include "platform/engine/ui/gui_context.h"

#include <imgui.h>
#include <imgui_internal.h>  // ItemSize / ItemAdd: one measurement per label

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/engine/scene_object.h"
#include "platform/engine/ui/font.h"

namespace hotshell::engine {
namespace {

constexpr float kAtlasFontSize = 32;
constexpr const char* kObjectName = "[GUI]";

// One font atlas for every context of the process: the TrueType font at one size, scaled per
// widget. Glyphs are Latin, punctuation, full-width forms, kana and the 2,500 most common Chinese
// ideographs, so log lines in Chinese draw real glyphs (U+FFFD stands in for the rest). Built
// once as 8-bit coverage (about 2 MB); a window converts it to colour for its texture when it
// needs one. Lives until the process ends.
ImFontAtlas* SharedAtlas() {
  static ImFontAtlas* atlas = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    atlas = IM_NEW(ImFontAtlas)();
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    std::error_code ec;
    if (std::filesystem::exists(Font::kDefaultFontPath, ec)) {
      atlas->AddFontFromFileTTF(Font::kDefaultFontPath, kAtlasFontSize, &cfg,
                                atlas->GetGlyphRangesChineseSimplifiedCommon());
    } else {
      cfg.SizePixels = kAtlasFontSize;
      atlas->AddFontDefault(&cfg);
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
  });
  return atlas;
}

ImVec4 ToImVec4(Color c) { return ImVec4(c.r, c.g, c.b, c.a); }

}  // namespace

namespace {
// The context found last (GUI calls come many per frame); cleared when that context goes.
GuiContext* g_last = nullptr;
}  // namespace

GuiContext& GuiContext::For(Engine& engine) {
  if (g_last && &g_last->engine() == &engine && !g_last->isDestroyed()) return *g_last;
  for (SceneObject* o : engine.AllObjects()) {
    if (o->isDestroyed()) continue;
    if (auto* ctx = o->GetComponent<GuiContext>()) return *(g_last = ctx);
  }
  SceneObject* holder = engine.CreateObject(kObjectName);
  holder->SetSurvivesSceneLoad();
  return *(g_last = holder->AddComponent<GuiContext>());
}

GuiContext* GuiContext::Current() {
  Engine* e = Engine::Current();
  return e ? &For(*e) : nullptr;
}

void GuiContext::Awake() {
  imgui_ = ImGui::CreateContext(SharedAtlas());
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowPadding = ImVec2(0, 0);
  style.WindowBorderSize = 0;
  style.ChildBorderSize = 0;
  style.ItemSpacing = ImVec2(0, 0);
  style.FramePadding = ImVec2(0, 0);
  style.WindowMinSize = ImVec2(1, 1);
  begin_hook_ = engine().AddFrameHook(FrameStage::LateUpdate, [this] { BeginFrame(); });
  end_hook_ = engine().AddFrameHook(FrameStage::Gui, [this] { EndFrame(); });
}

void GuiContext::OnDestroy() {
  if (begin_hook_) engine().RemoveFrameHook(begin_hook_);
  if (end_hook_) engine().RemoveFrameHook(end_hook_);
  begin_hook_ = end_hook_ = 0;
}

GuiContext::~GuiContext() {
  if (g_last == this) g_last = nullptr;
  // Leaves another current context current, and none when this one was current.
  if (imgui_) ImGui::DestroyContext(imgui_);
}

ImDrawData* GuiContext::drawData() const {
  ImGui::SetCurrentContext(imgui_);
  ImDrawData* d = ImGui::GetDrawData();
  return d && d->Valid ? d : nullptr;
}

void GuiContext::BeginFrame() {
  if (frame_open_) EndFrame();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  const Screen& screen = engine().screen();
  const float h = static_cast<float>(screen.height());
  io.DisplaySize = ImVec2(static_cast<float>(screen.width()), h);
  io.DeltaTime = std::max(engine().time().unscaledDeltaTime(), 1.0f / 1000.0f);
  Input& input = engine().input();
  Vector2 pointer = input.mousePosition();
  bool down[Input::kMouseButtons] = {};
  if (input.touchCount() > 0) {
    const Touch& t = input.GetTouch(0);
    pointer = t.position;
    down[0] = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  } else {
    for (int b = 0; b < Input::kMouseButtons; ++b) down[b] = input.GetMouseButton(b);
  }
  io.MousePos = ImVec2(pointer.x, h - pointer.y);
  for (int b = 0; b < Input::kMouseButtons; ++b) io.MouseDown[b] = down[b];
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##hotshell_gui", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
  frame_open_ = true;
  color_ = Color::white();
  layouts_.assign(1, Layout{});
  scroll_views_ = 0;
  widget_counter_ = 0;
  items_.clear();
}

void GuiContext::EndFrame() {
  if (!frame_open_) return;
  ImGui::SetCurrentContext(imgui_);
  while (scroll_views_ > 0) EndScrollView();
  ImGui::End();
  ImGui::Render();
  frame_open_ = false;
  last_frame_ = std::move(items_);
  items_.clear();
}

void GuiContext::Ensure() {
  if (!frame_open_) BeginFrame();
  ImGui::SetCurrentContext(imgui_);
}

float GuiContext::FontScale(int font_size) const {
  // A zero size collapses text; ImGui needs a positive scale, so use a scale too small to see.
  return std::max(static_cast<float>(font_size), 0.01f) / kAtlasFontSize;
}

void GuiContext::Record(GuiItem::Kind kind, const Rect& r, std::string_view text, int font_size,
                        bool result) {
  GuiItem item;
  item.kind = kind;
  item.rect = r;
  item.text = std::string(text);
  item.color = color_;
  item.fontSize = font_size;
  item.result = result;
  items_.push_back(std::move(item));
}

Rect GuiContext::NextRect(float width, float height) {
  Layout& l = layouts_.back();
  Rect r(l.cursor.x, l.cursor.y, width, height);
  if (l.horizontal) {
    l.cursor.x += width;
    l.extent = std::max(l.extent, height);
  } else {
    l.cursor.y += height;
    l.extent = std::max(l.extent, width);
  }
  return r;
}

bool GuiContext::Button(const Rect& r, std::string_view text, bool repeat) {
  Ensure();
  const int fs = skin_.button.fontSize;
  bool result = false;
  if (r.width > 0 && r.height > 0) {
    ImGui::SetWindowFontScale(FontScale(fs));
    ImGui::SetCursorPos(ImVec2(r.x, r.y));
    ImGui::PushID(widget_counter_);
    ImGui::PushStyleColor(ImGuiCol_Text, ToImVec4(color_));
    const std::string label(text);
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(r.width, r.height));
    result = repeat ? ImGui::IsItemActive() : clicked;
    ImGui::PopStyleColor();
    ImGui::PopID();
  }
  ++widget_counter_;
  Record(repeat ? GuiItem::Kind::RepeatButton : GuiItem::Kind::Button, r, text, fs, result);
  return result;
}

bool GuiContext::LayoutButton(std::string_view text, float width, float height) {
  Ensure();
  return Button(NextRect(width, height), text, false);
}

void GuiContext::Label(std::string_view text) {
  Ensure();
  const int fs = skin_.label.fontSize;
  ImGui::SetWindowFontScale(FontScale(fs));
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const ImVec2 size = fs > 0 ? ImGui::CalcTextSize(begin, end) : ImVec2(0, 0);
  const Rect r = NextRect(size.x, size.y);
  if (fs > 0) {
    // Measured once, placed as one item, drawn only when it is not clipped away (most lines of
    // a long scroll view are outside it).
    ImGui::SetCursorPos(ImVec2(r.x, r.y));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::ItemSize(size);
    if (ImGui::ItemAdd(ImRect(at, ImVec2(at.x + size.x, at.y + size.y)), 0)) {
      ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at,
                                          ImGui::ColorConvertFloat4ToU32(ToImVec4(color_)), begin, end);
    }
  }
  Record(GuiItem::Kind::Label, r, text, fs, false);
}

void GuiContext::Space(float pixels) {
  Ensure();
  Layout& l = layouts_.back();
  const Rect r(l.cursor.x, l.cursor.y, l.horizontal ? pixels : 0, l.horizontal ? 0 : pixels);
  if (l.horizontal) {
    l.cursor.x += pixels;
  } else {
    l.cursor.y += pixels;
  }
  Record(GuiItem::Kind::Space, r, "", 0, false);
}

void GuiContext::BeginHorizontal() {
  Ensure();
  const Vector2 at = layouts_.back().cursor;
  layouts_.push_back(Layout{true, at, at, 0});
  Record(GuiItem::Kind::BeginHorizontal, Rect(at.x, at.y, 0, 0), "", 0, false);
}

void GuiContext::EndHorizontal() {
  Ensure();
  if (layouts_.size() < 2 || !layouts_.back().horizontal) return;
  const Layout row = layouts_.back();
  layouts_.pop_back();
  const Rect r = NextRect(row.cursor.x - row.origin.x, row.extent);
  Record(GuiItem::Kind::EndHorizontal, r, "", 0, false);
}

Vector2 GuiContext::BeginScrollView(Vector2 scroll, float width, float height) {
  Ensure();
  const Rect r = NextRect(width, height);
  const int id = widget_counter_++;
  ImGui::SetCursorPos(ImVec2(r.x, r.y));
  // ImGui reads a zero size as "fill the window": collapse to one pixel instead.
  ImGui::PushID(id);
  const ImGuiID child_id = ImGui::GetID("##scroll");
  ImGui::PopID();
  // A child window's text is scaled by its parent's font scale too: keep the parent's at 1.
  ImGui::SetWindowFontScale(1.0f);
  ImGui::BeginChild(child_id, ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)), false,
                    ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_HorizontalScrollbar);
  Vector2 result(ImGui::GetScrollX(), ImGui::GetScrollY());
  auto it = scroll_returned_.find(id);
  if (it == scroll_returned_.end() || !(it->second == scroll)) {
    // The caller moved the view: apply it (ImGui applies scroll at the next frame) and return
    // it clamped to the content measured so far.
    result.x = std::clamp(scroll.x, 0.0f, std::max(ImGui::GetScrollMaxX(), 0.0f));
    result.y = std::clamp(scroll.y, 0.0f, std::max(ImGui::GetScrollMaxY(), 0.0f));
    ImGui::SetScrollX(result.x);
    ImGui::SetScrollY(result.y);
  }
  scroll_returned_[id] = result;
  ++scroll_views_;
  layouts_.push_back(Layout{});
  Record(GuiItem::Kind::BeginScrollView, r, "", 0, false);
  items_.back().scroll = result;
  return result;
}

void GuiContext::EndScrollView() {
  Ensure();
  if (scroll_views_ == 0) return;
  while (layouts_.size() > 1 && layouts_.back().horizontal) layouts_.pop_back();
  if (layouts_.size() > 1) layouts_.pop_back();
  ImGui::EndChild();
  --scroll_views_;
  Record(GuiItem::Kind::EndScrollView, Rect(), "", 0, false);
}

}  // namespace hotshell::engine
