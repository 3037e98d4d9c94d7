#include "platform/engine/ui/text.h"

#include <algorithm>
#include <vector>

#include "platform/engine/ui/utf8.h"

namespace hotshell::engine {
namespace {

std::vector<std::u32string> Lines(const std::string& text) {
  std::vector<std::u32string> lines(1);
  for (char32_t c : DecodeUtf8(text)) {
    if (c == U'\n') {
      lines.emplace_back();
    } else if (c != U'\r') {
      lines.back().push_back(c);
    }
  }
  return lines;
}

float LineWidth(Font& font, const std::u32string& line, int size) {
  float w = 0;
  CharacterInfo info;
  for (char32_t c : line) {
    if (font.GetCharacterInfo(c, info, size)) w += static_cast<float>(info.advance);
  }
  return w;
}

}  // namespace

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  SetVerticesDirty();
  SetLayoutDirty();
}

const std::shared_ptr<Font>& Text::font() const {
  if (!font_) font_ = Font::Default();
  return font_;
}

void Text::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  SetAllDirty();
}

void Text::SetFontSize(int size) {
  if (size == font_size_) return;
  font_size_ = size;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetAlignment(TextAnchor a) {
  alignment_ = a;
  SetVerticesDirty();
}

void Text::SetLineSpacing(float s) {
  line_spacing_ = s;
  SetVerticesDirty();
}

std::shared_ptr<Texture2D> Text::mainTexture() const {
  const auto& f = font();
  return f ? f->texture() : Texture2D::whiteTexture();
}

float Text::preferredWidth() const {
  const auto& f = font();
  if (!f) return 0;
  f->RequestCharactersInTexture(text_, font_size_);
  float widest = 0;
  for (const auto& line : Lines(text_)) widest = std::max(widest, LineWidth(*f, line, font_size_));
  return widest;
}

bool Text::MeshOutdated() const {
  return font_ && font_->texture()->height() != built_atlas_height_;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const auto& f = font();
  if (f) f->RequestCharactersInTexture(text_, font_size_);
  // UVs are fractions of the atlas: they hold until it grows.
  built_atlas_height_ = f ? f->texture()->height() : 0;
  if (!f || font_size_ <= 0 || text_.empty()) return;
  const Rect r = GetPixelAdjustedRect();
  const std::vector<std::u32string> lines = Lines(text_);
  const float line_h = f->LineHeight(font_size_) * line_spacing_;
  const float block_h = line_h * static_cast<float>(lines.size());
  const int a = static_cast<int>(alignment_);
  const int col = a % 3;
  const int row = a / 3;
  // Baseline of the first line.
  float top = r.yMax();
  if (row == 1) top = r.center().y + block_h / 2;
  if (row == 2) top = r.yMin() + block_h;
  float baseline = top - f->Ascent(font_size_);
  const Color32 c = color().ToColor32();
  CharacterInfo info;
  for (const auto& line : lines) {
    const float w = LineWidth(*f, line, font_size_);
    float x = r.xMin();
    if (col == 1) x = r.center().x - w / 2;
    if (col == 2) x = r.xMax() - w;
    for (char32_t ch : line) {
      if (!f->GetCharacterInfo(ch, info, font_size_)) continue;
      if (info.maxX > info.minX && info.maxY > info.minY) {
        const int base = vh.currentVertCount();
        const float x0 = x + info.minX, x1 = x + info.maxX;
        const float y0 = baseline + info.minY, y1 = baseline + info.maxY;
        vh.AddVert(Vector3(x0, y0), c, info.uvBottomLeft);
        vh.AddVert(Vector3(x0, y1), c, {info.uvBottomLeft.x, info.uvTopRight.y});
        vh.AddVert(Vector3(x1, y1), c, info.uvTopRight);
        vh.AddVert(Vector3(x1, y0), c, {info.uvTopRight.x, info.uvBottomLeft.y});
        vh.AddTriangle(base, base + 1, base + 2);
        vh.AddTriangle(base + 2, base + 3, base);
      }
      x += static_cast<float>(info.advance);
    }
    baseline -= line_h;
  }
}

}  // namespace hotshell::engine
