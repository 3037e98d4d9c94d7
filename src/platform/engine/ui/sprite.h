// Sprite: a rectangle of a texture that an image draws. The outer UV rectangle is the sprite's
// area in the texture's normalised coordinates (u right, v up from the bottom row). A sprite
// also carries a pivot (a point of its rectangle, normalised: (0.5, 0.5) is the centre) and a
// border: pixels from each edge that a sliced image keeps unscaled (its corners and edges).
//
// Owner: shared by the graphics that show it. Thread: main thread (a sprite whose last owner
// goes on another thread may be freed there; nothing else touches it then). Failures: the
// constructors throw std::invalid_argument for a missing texture, a rectangle that is empty or
// leaves the texture, or a border that is negative or wider than the rectangle.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/ui/rect.h"
#include "platform/engine/ui/texture2d.h"
#include "platform/engine/vector2.h"

namespace hotshell::engine {

// Pixels from the left, bottom, right and top edge.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool operator==(const SpriteBorder&) const = default;
  constexpr bool empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
 public:
  // A sprite over `rect` (pixels, origin bottom left) of `texture`.
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, std::string name = "",
         Vector2 pivot = {0.5f, 0.5f}, SpriteBorder border = {});
  // A sprite over the whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, std::string name = "");

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  const std::string& name() const { return name_; }
  Vector2 pivot() const { return pivot_; }
  const SpriteBorder& border() const { return border_; }
  // Corners of the outer UV rectangle: (uMin, vMin) and (uMax, vMax).
  Vector2 outerUvMin() const;
  Vector2 outerUvMax() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  std::string name_;
  Vector2 pivot_;
  SpriteBorder border_;
};

}  // namespace hotshell::engine
