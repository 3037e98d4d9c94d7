#include <gtest/gtest.h>

#include "platform/engine/ui/font.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_world.h"
#include "platform/engine/ui/utf8.h"

namespace hotshell::engine {
namespace {

using testing::UiWorld;

int Advance(Font& font, char32_t c, int size) {
  font.RequestCharactersInTexture(std::u32string(1, c), size);
  CharacterInfo info;
  return font.GetCharacterInfo(c, info, size) ? info.advance : -1;
}

TEST(FontTest, DefaultFontGivesRealAdvancesForLatinAndCjk) {
  auto font = Font::Default();
  ASSERT_TRUE(font);
  const int a20 = Advance(*font, U'A', 20);
  const int a40 = Advance(*font, U'A', 40);
  EXPECT_GT(a20, 5);
  EXPECT_NEAR(a40, 2 * a20, 1);  // advances scale with the size
  EXPECT_LT(Advance(*font, U'i', 20), Advance(*font, U'W', 20));
  // CJK ideographs and full-width punctuation are one em wide.
  EXPECT_EQ(Advance(*font, U'字', 20), 20);
  EXPECT_EQ(Advance(*font, U'，', 20), 20);
}

TEST(FontTest, CharactersAreAvailableOnlyAfterRequestAndOnlyIfTheFontHasThem) {
  auto font = Font::Default();
  CharacterInfo info;
  EXPECT_FALSE(font->GetCharacterInfo(U'Q', info, 33));  // not requested at this size yet
  font->RequestCharactersInTexture("Q", 33);
  EXPECT_TRUE(font->GetCharacterInfo(U'Q', info, 33));
  const char32_t missing = 0xE000;  // private use: not in the font
  EXPECT_FALSE(font->HasCharacter(missing));
  font->RequestCharactersInTexture(std::u32string(1, missing), 33);
  EXPECT_FALSE(font->GetCharacterInfo(missing, info, 33));
}

TEST(FontTest, LoadingAMissingOrBrokenFileThrows) {
  EXPECT_THROW(Font::Load("/nonexistent/font.ttf"), std::runtime_error);
  EXPECT_THROW(Font::Load("/etc/hostname"), std::runtime_error);
}

TEST(TextTest, OneTexturedQuadPerVisibleGlyphAlignedInTheRect) {
  UiWorld world;
  SceneObject* o = world.Box<Text>("label", {200, 200}, {300, 100});
  auto* text = o->GetComponent<Text>();
  text->SetText("ab c\nd");
  text->SetFontSize(20);
  text->SetAlignment(TextAnchor::MiddleCenter);
  world.Frame();
  const VertexHelper& mesh = text->mesh();
  EXPECT_EQ(mesh.currentVertCount(), 4 * 4);  // the blank draws nothing
  EXPECT_EQ(mesh.currentIndexCount(), 4 * 6);
  EXPECT_EQ(text->mainTexture(), text->font()->texture());
  // Centred: the glyphs straddle the pivot horizontally and vertically.
  float min_x = 1e9f, max_x = -1e9f;
  for (const UIVertex& v : mesh.vertices()) {
    min_x = std::min(min_x, v.position.x);
    max_x = std::max(max_x, v.position.x);
  }
  EXPECT_LT(min_x, 0);
  EXPECT_GT(max_x, 0);
  EXPECT_NEAR(min_x, -max_x, 3);
  EXPECT_NEAR(text->preferredWidth(), 2 * Advance(*text->font(), U'a', 20) + Advance(*text->font(), U' ', 20) +
                                          Advance(*text->font(), U'c', 20), 2);
}

// The atlas grows (taller) when glyphs no longer fit, which moves every glyph's normalised UVs:
// texts built before the growth must be rebuilt so they still sample their own glyphs.
TEST(TextTest, TextsBuiltBeforeTheAtlasGrowsSampleTheirGlyphsAfterIt) {
  UiWorld world;
  auto font = Font::Load(Font::kDefaultFontPath);  // its own atlas, so the growth is this test's
  auto* text = world.Box<Text>("label", {200, 200}, {300, 100})->GetComponent<Text>();
  text->SetFont(font);
  text->SetFontSize(20);
  text->SetText("a");
  world.Frame();
  const int height_before = font->texture()->height();

  // Another text with large ideographs fills the atlas past its first height.
  std::string many;
  for (char32_t c = U'一'; c < U'一' + 64; ++c) many += EncodeUtf8(std::u32string(1, c));
  auto* big = world.Box<Text>("big", {600, 400}, {600, 300})->GetComponent<Text>();
  big->SetFont(font);
  big->SetFontSize(100);
  big->SetText(many);
  world.Frame();  // the label is drawn in the same frame as the growth: caught up before drawing
  ASSERT_GT(font->texture()->height(), height_before);

  CharacterInfo info;
  ASSERT_TRUE(font->GetCharacterInfo(U'a', info, 20));
  ASSERT_EQ(text->mesh().currentVertCount(), 4);
  EXPECT_EQ(text->mesh().vertices()[0].uv0, info.uvBottomLeft);
  EXPECT_EQ(text->mesh().vertices()[2].uv0, info.uvTopRight);
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xE5\xAD\x97z"), U"a字z");
  EXPECT_EQ(DecodeUtf8("\xFF" "a\xE5\xAD"), U"\uFFFDa\uFFFD\uFFFD");
  EXPECT_EQ(EncodeUtf8(U"字😀"), "\xE5\xAD\x97\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace hotshell::engine
