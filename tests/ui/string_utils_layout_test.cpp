#include <gtest/gtest.h>

#include "platform/engine/ui/font.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_world.h"
#include "util/string_utils.h"
#include "util/unicode_regex.h"

namespace hotshell {
namespace {

using engine::Font;
using engine::testing::UiWorld;

int Advance(char32_t c, int size) {
  auto font = Font::Default();
  font->RequestCharactersInTexture(std::u32string(1, c), size);
  engine::CharacterInfo info;
  return font->GetCharacterInfo(c, info, size) ? info.advance : 0;
}

TEST(StringUtilsLayoutTest, LengthSumsTheAdvancesOfCharactersTheFontHas) {
  auto font = Font::Default();
  EXPECT_EQ(StringUtils::GetStringLengthInText("ab字", *font, 20),
            Advance(U'a', 20) + Advance(U'b', 20) + Advance(U'字', 20));
  EXPECT_EQ(StringUtils::GetStringLengthInText("a\xEE\x80\x80" "b", *font, 20),  // U+E000: missing
            Advance(U'a', 20) + Advance(U'b', 20));
  EXPECT_EQ(StringUtils::GetStringLengthInText("", *font, 20), 0);
}

TEST(StringUtilsLayoutTest, TrueLineStringBreaksBeforeBracketsAndPunctuation) {
  // Ideographs and full-width marks are 20 px at size 20: a 100 px rect fits four of them
  // (a fifth would need the accumulated width to stay strictly below 100).
  ASSERT_EQ(Advance(U'一', 20), 20);
  ASSERT_EQ(Advance(U'《', 20), 20);
  UiWorld world;
  auto* text = world.Box<engine::Text>("label", {300, 300}, {100.7f, 40})->GetComponent<engine::Text>();
  text->SetFontSize(20);
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"一二三", "一二三"},                      // fits
      {"一二三四五六", "一二三四五六"},          // overflows, but nothing to protect
      {"一二三四，五", "一二三\n四，五"},        // the comma would start a line
      {"一二三四五。", "一二三\n四五。"},        // the next character is punctuation
      {"一二三《《六七", "一二三\n《《六七"},    // an opening bracket would end the line
      {"一二《《《六", "一二\n《《《六"},        // the break moves before the run of brackets
      {"一二三四五（", "一二三\n四五（"},        // the next character is a bracket
      {"ab, cdefghijklmn", "ab, cdefghijklmn"},  // ASCII: measured the same way
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtils::GetTrueLineString(*text, c.in), c.out) << c.in;

  // When even the first character does not fit there is no earlier place to break.
  auto* narrow = world.Box<engine::Text>("narrow", {300, 300}, {10, 40})->GetComponent<engine::Text>();
  narrow->SetFontSize(20);
  EXPECT_EQ(StringUtils::GetTrueLineString(*narrow, "（一"), "（一");
}

TEST(StringUtilsLayoutTest, InsertStringMovesTheBreakBeforeARunAndClampsTheIndex) {
  const UnicodeRegex brackets("[【】（）()《》]");
  EXPECT_EQ(StringUtils::InsertString(brackets, U"ab((c", 4), "ab\n((c");
  EXPECT_EQ(StringUtils::InsertString(brackets, U"((c", 2), "(\n(c");  // never before index 1
  EXPECT_EQ(StringUtils::InsertString(brackets, U"abc", 99), "abc\n");
  EXPECT_EQ(StringUtils::InsertString(brackets, U"abc", -4), "\nabc");
}

}  // namespace
}  // namespace hotshell
