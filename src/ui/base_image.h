// BaseImage: a maskable UI graphic that holds a sprite, the base of the shaped images. Its main
// texture is the texture of overrideSprite (the override when set, else the sprite), or the UI's
// default white texture with no sprite.
//
// Drawn as itself (the shaped images build their own meshes), it covers its rect with
// overrideSprite: Simple stretches the whole sprite over the rect; Sliced keeps the sprite's
// border unscaled (corners as they are, edges stretched along one axis, the centre along both),
// shrinking the border evenly when the rect is smaller than it. With no sprite it is a plain
// quad in its colour.
//
// Owned by its SceneObject. Thread: main thread. Failures: none.
#pragma once

#include <memory>

#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/sprite.h"

namespace hotshell {

class BaseImage : public engine::MaskableGraphic {
 public:
  enum class Type { Simple = 0, Sliced = 1 };

  std::string TypeName() const override { return "BaseImage"; }

  std::shared_ptr<engine::Sprite> m_Sprite;
  std::shared_ptr<engine::Sprite> m_OverrideSprite;

  const std::shared_ptr<engine::Sprite>& sprite() const { return m_Sprite; }
  void SetSprite(std::shared_ptr<engine::Sprite> s);
  const std::shared_ptr<engine::Sprite>& overrideSprite() const {
    return m_OverrideSprite ? m_OverrideSprite : m_Sprite;
  }
  void SetOverrideSprite(std::shared_ptr<engine::Sprite> s);
  Type type() const { return type_; }
  void SetType(Type type);
  // Sizes the rect to overrideSprite's size in pixels; does nothing with no sprite.
  void SetNativeSize();

  std::shared_ptr<engine::Texture2D> mainTexture() const override;

  // Outer UV rectangle of overrideSprite as (uMin, vMin, uMax, vMax); zeros with no sprite.
  struct UvRect {
    float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
    engine::Vector2 center() const { return {(uMin + uMax) / 2, (vMin + vMax) / 2}; }
  };
  UvRect OuterUv() const;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  Type type_ = Type::Simple;
};

}  // namespace hotshell
