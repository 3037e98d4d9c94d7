#include "platform/engine/ui/font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/engine/ui/utf8.h"

namespace hotshell::engine {
namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasInitialHeight = 256;
constexpr int kPadding = 1;
}  // namespace

struct Font::Impl {
  stbtt_fontinfo info{};
};

std::shared_ptr<Font> Font::Load(const std::string& path, int face_index) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("Font: cannot open " + path);
  const std::streamsize size = in.tellg();
  if (size <= 0) throw std::runtime_error("Font: empty file " + path);
  std::vector<unsigned char> data(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), size)) {
    throw std::runtime_error("Font: cannot read " + path);
  }
  return std::shared_ptr<Font>(new Font(path, std::move(data), face_index));
}

std::shared_ptr<Font> Font::Default() {
  static std::once_flag once;
  static std::shared_ptr<Font> font;
  std::call_once(once, [] { font = Load(kDefaultFontPath, 0); });
  return font;
}

Font::Font(std::string name, std::vector<unsigned char> data, int face_index)
    : name_(std::move(name)), data_(std::move(data)), impl_(std::make_unique<Impl>()) {
  if (data_.empty()) throw std::runtime_error("Font: empty file " + name_);
  const int offset = stbtt_GetFontOffsetForIndex(data_.data(), face_index);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, data_.data(), offset)) {
    throw std::runtime_error("Font: not a TrueType font: " + name_);
  }
  stbtt_GetFontVMetrics(&impl_->info, &ascent_units_, &descent_units_, &line_gap_units_);
  atlas_ = std::make_shared<Texture2D>(kAtlasWidth, kAtlasInitialHeight);
}

Font::~Font() = default;

float Font::ScaleFor(int size) const {
  return stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(size));
}

bool Font::HasCharacter(char32_t c) const {
  std::lock_guard lock(mutex_);
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c)) != 0;
}

float Font::Ascent(int size) const { return ascent_units_ * ScaleFor(size); }
float Font::Descent(int size) const { return -descent_units_ * ScaleFor(size); }
float Font::LineHeight(int size) const {
  return (ascent_units_ - descent_units_ + line_gap_units_) * ScaleFor(size);
}

void Font::RequestCharactersInTexture(std::string_view utf8_text, int size) {
  RequestCharactersInTexture(DecodeUtf8(utf8_text), size);
}

void Font::RequestCharactersInTexture(std::u32string_view text, int size) {
  if (size <= 0) return;
  std::lock_guard lock(mutex_);
  for (char32_t c : text) {
    if (!glyphs_.count({size, c})) AddGlyph(c, size);
  }
}

bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int size) const {
  std::lock_guard lock(mutex_);
  auto it = glyphs_.find({size, c});
  if (it == glyphs_.end()) return false;
  const Glyph& g = it->second;
  const float w = static_cast<float>(atlas_->width());
  const float h = static_cast<float>(atlas_->height());
  info.index = c;
  info.size = size;
  info.advance = g.advance;
  info.minX = g.minX;
  info.maxX = g.maxX;
  info.minY = g.minY;
  info.maxY = g.maxY;
  const int bw = g.maxX - g.minX;
  const int bh = g.maxY - g.minY;
  info.uvBottomLeft = {g.atlasX / w, 1.0f - (g.atlasY + bh) / h};
  info.uvTopRight = {(g.atlasX + bw) / w, 1.0f - g.atlasY / h};
  return true;
}

bool Font::Place(int w, int h, int& x, int& y) {
  if (w + 2 * kPadding > atlas_->width()) return false;
  if (shelf_x_ + w + kPadding > atlas_->width()) {
    shelf_y_ += shelf_h_ + kPadding;
    shelf_x_ = kPadding;
    shelf_h_ = 0;
  }
  while (shelf_y_ + h + kPadding > atlas_->height()) atlas_->GrowHeight(atlas_->height() * 2);
  x = shelf_x_;
  y = shelf_y_;
  shelf_x_ += w + kPadding;
  if (h > shelf_h_) shelf_h_ = h;
  return true;
}

// Caller holds mutex_.
void Font::AddGlyph(char32_t c, int size) {
  const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c));
  if (glyph == 0) return;  // not in the font: never available
  const float scale = ScaleFor(size);
  int advance_units = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance_units, &lsb);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  Glyph g;
  g.advance = static_cast<int>(std::lround(advance_units * scale));
  // stb's box is y-down; the glyph box is y-up from the baseline.
  g.minX = x0;
  g.maxX = x1;
  g.minY = -y1;
  g.maxY = -y0;
  const int bw = x1 - x0;
  const int bh = y1 - y0;
  if (bw > 0 && bh > 0 && Place(bw, bh, g.atlasX, g.atlasY)) {
    std::vector<unsigned char> coverage(static_cast<std::size_t>(bw) * bh);
    stbtt_MakeGlyphBitmap(&impl_->info, coverage.data(), bw, bh, bw, scale, scale, glyph);
    std::uint8_t* px = atlas_->mutable_data();
    for (int row = 0; row < bh; ++row) {
      for (int col = 0; col < bw; ++col) {
        std::uint8_t* p = px + ((static_cast<std::size_t>(g.atlasY) + row) * atlas_->width() + g.atlasX + col) * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = coverage[static_cast<std::size_t>(row) * bw + col];
      }
    }
    atlas_->MarkChanged();
  } else {
    g.maxX = g.minX;  // blank glyph (space) or too large for the atlas: advance only
    g.maxY = g.minY;
  }
  glyphs_[{size, c}] = g;
}

}  // namespace hotshell::engine
