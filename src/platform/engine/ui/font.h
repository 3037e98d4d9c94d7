// Font: a TrueType font (one face of a .ttf or .ttc file) with glyph metrics at any pixel size
// and a glyph atlas texture that text meshes sample.
//
// Metrics and rasterisation come from stb_truetype (Debian's libstb). Characters must be
// requested at a size before their info is available, the way text layout expects: call
// RequestCharactersInTexture, then GetCharacterInfo. A character the font lacks is never
// available (its advance counts as 0 for callers that sum advances).
//
// Owner: shared (std::shared_ptr) by the texts that use it. Thread: main thread; calls are
// serialised by an internal lock, so a measurement from another thread is safe but slow.
// Failures: Load throws std::runtime_error when the file is missing or not a font.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ui/texture2d.h"
#include "platform/engine/vector2.h"

namespace hotshell::engine {

// One glyph at one size. Box coordinates are pixels relative to the pen position on the
// baseline, y up. UVs are the glyph's rectangle in the atlas (v up from the bottom row).
struct CharacterInfo {
  char32_t index = 0;
  int size = 0;
  int advance = 0;
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
  Vector2 uvBottomLeft;
  Vector2 uvTopRight;
};

class Font {
 public:
  // Debian's CJK-capable sans font (fonts-wqy-microhei), the UI's default.
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  static std::shared_ptr<Font> Load(const std::string& path, int face_index = 0);
  // The process-wide default font, loaded from kDefaultFontPath on first use.
  static std::shared_ptr<Font> Default();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  bool HasCharacter(char32_t c) const;
  // Makes every character of `utf8_text` that the font has available at `size`.
  void RequestCharactersInTexture(std::string_view utf8_text, int size);
  void RequestCharactersInTexture(std::u32string_view text, int size);
  // True and fills `info` when `c` was requested at `size` and the font has it.
  bool GetCharacterInfo(char32_t c, CharacterInfo& info, int size) const;
  // Line metrics at a size, in pixels (ascent above the baseline, descent below it, positive).
  float Ascent(int size) const;
  float Descent(int size) const;
  float LineHeight(int size) const;

  // The glyph atlas (white, coverage in alpha). Grows as glyphs are added.
  const std::shared_ptr<Texture2D>& texture() const { return atlas_; }

 private:
  struct Glyph {
    int advance = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int atlasX = 0, atlasY = 0;  // top-left pixel of the bitmap in the atlas
  };
  struct Impl;

  Font(std::string name, std::vector<unsigned char> data, int face_index);
  float ScaleFor(int size) const;
  void AddGlyph(char32_t c, int size);
  bool Place(int w, int h, int& x, int& y);

  std::string name_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Impl> impl_;
  int ascent_units_ = 0, descent_units_ = 0, line_gap_units_ = 0;
  std::shared_ptr<Texture2D> atlas_;
  int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;
  mutable std::mutex mutex_;
};

}  // namespace hotshell::engine
