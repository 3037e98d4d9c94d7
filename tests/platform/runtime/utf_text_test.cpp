// UTF-16 <-> UTF-8 at the script boundary: whole text, U+0000 kept, U+FFFD for what is not text.
#include "platform/runtime/utf_text.h"

#include <gtest/gtest.h>

#include <string>

namespace hotshell::runtime {
namespace {

TEST(UtfText, Utf16ToUtf8) {
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"", ""},
      {u"plain", "plain"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {u"\u00e9\u4e2d", "\xC3\xA9\xE4\xB8\xAD"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},                      // a pair
      {u"x\xD800y", "x\xEF\xBF\xBDy"},                          // lone high
      {u"x\xDC00y", "x\xEF\xBF\xBDy"},                          // lone low
      {u"\xDBFF", "\xEF\xBF\xBD"},                              // high at the end
      {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // reversed pair: two
      {u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},  // lone high, then a pair
  };
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(c.in.data(), c.in.size(), out);
    EXPECT_EQ(out, c.out) << "case of " << c.in.size() << " units, expected " << c.out;
  }
}

TEST(UtfText, Utf8ToUtf16ReplacesEachMaximalBadSubpart) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"", u""},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC3\xA9", u"\u00e9"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xE4\xB8", u"\uFFFD"},                // cut short at the end: one
      {"\xE4\xB8" "a", u"\uFFFDa"},           // cut short before ASCII: one, then the ASCII
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong lead: each byte
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate: each byte
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\x80\x80", u"\uFFFD\uFFFD"},          // stray continuation bytes
      {"\xF0\x9F\x98", u"\uFFFD"},            // three of four
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16Of(c.in), c.out) << "input of " << c.in.size() << " bytes";
  }
}

}  // namespace
}  // namespace hotshell::runtime
