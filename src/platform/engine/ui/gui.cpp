#include "platform/engine/ui/gui.h"

namespace hotshell::engine {

GUISkin& GUI::skin() {
  if (GuiContext* c = GuiContext::Current()) return c->skin();
  static GUISkin stand_in;
  return stand_in;
}

Color GUI::color() {
  GuiContext* c = GuiContext::Current();
  return c ? c->color() : Color::white();
}

void GUI::SetColor(Color color) {
  if (GuiContext* c = GuiContext::Current()) c->SetColor(color);
}

bool GUI::Button(const Rect& r, std::string_view text) {
  GuiContext* c = GuiContext::Current();
  return c && c->Button(r, text, false);
}

bool GUI::RepeatButton(const Rect& r, std::string_view text) {
  GuiContext* c = GuiContext::Current();
  return c && c->Button(r, text, true);
}

void GUILayout::BeginHorizontal() {
  if (GuiContext* c = GuiContext::Current()) c->BeginHorizontal();
}

void GUILayout::EndHorizontal() {
  if (GuiContext* c = GuiContext::Current()) c->EndHorizontal();
}

void GUILayout::Space(float pixels) {
  if (GuiContext* c = GuiContext::Current()) c->Space(pixels);
}

bool GUILayout::Button(std::string_view text, float width, float height) {
  GuiContext* c = GuiContext::Current();
  return c && c->LayoutButton(text, width, height);
}

void GUILayout::Label(std::string_view text) {
  if (GuiContext* c = GuiContext::Current()) c->Label(text);
}

Vector2 GUILayout::BeginScrollView(Vector2 scroll, float width, float height) {
  GuiContext* c = GuiContext::Current();
  return c ? c->BeginScrollView(scroll, width, height) : scroll;
}

void GUILayout::EndScrollView() {
  if (GuiContext* c = GuiContext::Current()) c->EndScrollView();
}

}  // namespace hotshell::engine
