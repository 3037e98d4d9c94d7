#include "platform/engine/ui/sprite.h"

#include <stdexcept>

namespace hotshell::engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, std::string name)
    : texture_(std::move(texture)), rect_(rect), name_(std::move(name)) {
  if (!texture_) throw std::invalid_argument("Sprite: texture is required");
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
