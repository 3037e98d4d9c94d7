// StringUtils text-layout operations: measuring with a font and the one-break line fitting.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/ui/font.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/utf8.h"
#include "util/string_utils.h"
#include "util/unicode_regex.h"

namespace hotshell {
namespace {

const UnicodeRegex& Brackets() {
  static const UnicodeRegex re("[【】（）()《》]");
  return re;
}

const UnicodeRegex& Punctuation() {
  static const UnicodeRegex re("[，,。.!！?？]");
  return re;
}

bool Is(const UnicodeRegex& re, char32_t c) {
  return re.Matches(engine::EncodeUtf8(std::u32string_view(&c, 1)));
}

int Measure(std::u32string_view text, engine::Font& font, int size) {
  font.RequestCharactersInTexture(text, size);
  int total = 0;
  engine::CharacterInfo info;
  for (char32_t c : text) {
    if (font.GetCharacterInfo(c, info, size)) total += info.advance;
  }
  return total;
}

}  // namespace

int StringUtils::GetStringLengthInText(std::string_view text, engine::Font& font, int size) {
  return Measure(engine::DecodeUtf8(text), font, size);
}

std::string StringUtils::GetTrueLineString(const engine::Text& text, std::string_view strstr) {
  const auto& font = text.font();
  if (!font) return std::string(strstr);
  const int size = text.fontSize();
  const std::u32string chars = engine::DecodeUtf8(strstr);
  const int total = Measure(chars, *font, size);
  const engine::RectTransform* rt = text.rectTransform();
  const int width = static_cast<int>(std::floor(rt ? rt->rect().width : 0.0f));
  if (width < 0 || total <= width) return std::string(strstr);

  int acc = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const int len = Measure(std::u32string_view(&chars[i], 1), *font, size);
    if (acc + len < width) {
      acc += len;
      continue;
    }
    const bool has_next = i + 1 < chars.size();
    const int at = static_cast<int>(i) - 1;
    if (Is(Brackets(), chars[i]) || (has_next && Is(Brackets(), chars[i + 1]))) {
      // A break before the first character cannot help: leave the text as it is.
      if (at < 0) return std::string(strstr);
      return InsertString(Brackets(), chars, at);
    }
    if (Is(Punctuation(), chars[i]) || (has_next && Is(Punctuation(), chars[i + 1]))) {
      if (at < 0) return std::string(strstr);
      std::u32string out = chars;
      out.insert(out.begin() + at, U'\n');
      return engine::EncodeUtf8(out);
    }
  }
  return std::string(strstr);
}

std::string StringUtils::InsertString(const UnicodeRegex& regex, std::u32string_view str, int index) {
  index = std::clamp(index, 0, static_cast<int>(str.size()));
  while (index - 1 > 0 && Is(regex, str[static_cast<std::size_t>(index - 1)])) --index;
  std::u32string out(str);
  out.insert(out.begin() + index, U'\n');
  return engine::EncodeUtf8(out);
}

}  // namespace hotshell
