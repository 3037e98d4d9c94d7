// Sprite: a rectangle of a texture that an image draws. The outer UV rectangle is the sprite's
// area in the texture's normalised coordinates (u right, v up from the bottom row).
//
// Owner: shared by the graphics that show it. Thread: main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/ui/rect.h"
#include "platform/engine/ui/texture2d.h"
#include "platform/engine/vector2.h"

namespace hotshell::engine {

class Sprite {
 public:
  // A sprite over `rect` (pixels, origin bottom left) of `texture`.
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, std::string name = "");
  // A sprite over the whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, std::string name = "");

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  const std::string& name() const { return name_; }
  // Corners of the outer UV rectangle: (uMin, vMin) and (uMax, vMax).
  Vector2 outerUvMin() const;
  Vector2 outerUvMax() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  std::string name_;
};

}  // namespace hotshell::engine
