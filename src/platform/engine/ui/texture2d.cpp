#include "platform/engine/ui/texture2d.h"

#include <algorithm>
#include <stdexcept>

namespace hotshell::engine {

Texture2D::Texture2D(int width, int height, Color32 fill) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("Texture2D: size must be positive");
  pixels_.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Color32 Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
  ++version_;
}

void Texture2D::GrowHeight(int new_height) {
  if (new_height <= height_) return;
  pixels_.resize(static_cast<std::size_t>(width_) * new_height * 4, 0);
  height_ = new_height;
  ++version_;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  static const std::shared_ptr<Texture2D> white =
      std::make_shared<Texture2D>(4, 4, Color32{255, 255, 255, 255});
  return white;
}

}  // namespace hotshell::engine
