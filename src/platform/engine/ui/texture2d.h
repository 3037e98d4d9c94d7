// Texture2D: an RGBA8 pixel image that UI graphics sample (sprites, the font atlas, the default
// white texture). Rows are stored top row first.
//
// Owner: shared (std::shared_ptr) by the sprites, fonts and graphics that use it. Thread: main
// thread. The version number grows on every change so a renderer knows when to upload again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/ui/color.h"

namespace hotshell::engine {

class Texture2D {
 public:
  Texture2D(int width, int height, Color32 fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint8_t* data() const { return pixels_.data(); }
  std::uint64_t version() const { return version_; }

  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  // Grows the image downward to new_height rows (new rows are transparent).
  void GrowHeight(int new_height);
  void MarkChanged() { ++version_; }
  std::uint8_t* mutable_data() { return pixels_.data(); }

  // The UI's default 4x4 opaque white texture, used by graphics that have no sprite.
  static const std::shared_ptr<Texture2D>& whiteTexture();

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

}  // namespace hotshell::engine
