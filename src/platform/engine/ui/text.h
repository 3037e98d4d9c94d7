// Text: a graphic that draws a string with a TrueType font. Lines break at '\n' only; each line
// is aligned in the rect by the alignment anchor, and each glyph becomes one textured quad
// sampling the font's atlas (vertex colour = the text colour). The mesh is rebuilt when the
// atlas grows, since that moves every glyph's UVs.
//
// Owned by its SceneObject. Thread: main thread. Failures: with no font, nothing is drawn.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/ui/font.h"
#include "platform/engine/ui/graphic.h"

namespace hotshell::engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

class Text : public MaskableGraphic {
 public:
  std::string TypeName() const override { return "Text"; }

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // The default font (Font::Default) until another is set.
  const std::shared_ptr<Font>& font() const;
  void SetFont(std::shared_ptr<Font> font);
  int fontSize() const { return font_size_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  float lineSpacing() const { return line_spacing_; }
  void SetLineSpacing(float s);

  // Width of the widest line in pixels at the current font size.
  float preferredWidth() const;

  std::shared_ptr<Texture2D> mainTexture() const override;
  // The font's atlas grew since the last build: the glyph UVs of the mesh are stale.
  bool MeshOutdated() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::string text_;
  mutable std::shared_ptr<Font> font_;
  int font_size_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float line_spacing_ = 1;
  int built_atlas_height_ = 0;  // the font atlas's height when the mesh was built
};

}  // namespace hotshell::engine
