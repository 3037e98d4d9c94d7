#include "ui/base_image.h"

namespace hotshell {

void BaseImage::SetSprite(std::shared_ptr<engine::Sprite> s) {
  if (s == m_Sprite) return;
  m_Sprite = std::move(s);
  SetAllDirty();
}

void BaseImage::SetOverrideSprite(std::shared_ptr<engine::Sprite> s) {
  if (s == m_OverrideSprite) return;
  m_OverrideSprite = std::move(s);
  SetAllDirty();
}

std::shared_ptr<engine::Texture2D> BaseImage::mainTexture() const {
  const auto& s = overrideSprite();
  return s ? s->texture() : engine::Texture2D::whiteTexture();
}

BaseImage::UvRect BaseImage::OuterUv() const {
  const auto& s = overrideSprite();
  if (!s) return {};
  const engine::Vector2 lo = s->outerUvMin();
  const engine::Vector2 hi = s->outerUvMax();
  return {lo.x, lo.y, hi.x, hi.y};
}

}  // namespace hotshell
