#include "platform/engine/ui/sprite.h"

#include <stdexcept>

namespace hotshell::engine {
namespace {
std::string Named(const std::string& name) { return name.empty() ? "the sprite" : "the sprite \"" + name + "\""; }
}  // namespace

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, std::string name, Vector2 pivot, SpriteBorder border)
    : texture_(std::move(texture)), rect_(rect), name_(std::move(name)), pivot_(pivot), border_(border) {
  if (!texture_) throw std::invalid_argument("Sprite: texture is required");
  const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  // Written so that NaN fails every test.
  if (!(rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 && rect.xMax() <= w && rect.yMax() <= h)) {
    throw std::invalid_argument(Named(name_) + ": the rectangle (" + std::to_string(rect.x) + ", " +
                                std::to_string(rect.y) + ", " + std::to_string(rect.width) + " x " +
                                std::to_string(rect.height) + ") is empty or leaves the " +
                                std::to_string(texture_->width()) + " x " + std::to_string(texture_->height()) +
                                " texture");
  }
  if (!(border.left >= 0 && border.bottom >= 0 && border.right >= 0 && border.top >= 0 &&
        border.left + border.right <= rect.width && border.bottom + border.top <= rect.height)) {
    throw std::invalid_argument(Named(name_) + ": the border is negative or wider than the sprite");
  }
  if (!(pivot.x == pivot.x && pivot.y == pivot.y)) throw std::invalid_argument(Named(name_) + ": the pivot is not a number");
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, std::string name) {
  if (!texture) throw std::invalid_argument("Sprite: texture is required");
  Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  return std::make_shared<Sprite>(std::move(texture), whole, std::move(name));
}

Vector2 Sprite::outerUvMin() const {
  return {rect_.xMin() / texture_->width(), rect_.yMin() / texture_->height()};
}

Vector2 Sprite::outerUvMax() const {
  return {rect_.xMax() / texture_->width(), rect_.yMax() / texture_->height()};
}

}  // namespace hotshell::engine
