// StringUtils: text helpers — UI decorations, joining, tolerant number conversions, numbered
// "%n" placeholders, splitting, validators, markup decoding, an MD5 digest and Base64 packing
// of integers.
//
// Joining helpers build their result in a reusable buffer that belongs to the calling thread,
// so they may be called from any thread (log calls come from worker threads); only the returned
// text is newly allocated. Every operation is safe from any thread.
// Failures: conversions log "<Name> error from <text>" with LogUtils::LogError and return the
// failure value; they never throw. StringToVector3 throws std::invalid_argument for a part that
// is not a number. Numbers are read culture-independently: integers as an optional sign and
// decimal digits, fractions as decimal digits with an optional "." part and an optional
// exponent; surrounding blanks are allowed, nothing else (no separators, hex, inf or nan).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ui/vector3.h"

namespace hotshell {

namespace engine {
class Font;
class Text;
}  // namespace engine
class UnicodeRegex;

class StringUtils {
 public:
  // ---- joining and decoration ("[color]text[-]", "(s)", "s%", "(a/b)", "[s]", "a/b", "a:b") --
  static std::string GetColor(std::string_view sText, std::string_view sColor);
  static std::string GetBraceText(std::string_view str);
  static std::string GetPerText(std::string_view str);
  static std::string GetBracketsText(std::string_view sCur, std::string_view sMax);
  static std::string GetBracketsText(int iCur, int iMax);
  static std::string GetBracketsText(std::string_view sStr);
  static std::string GetDivideText(std::string_view sCur, std::string_view sMax);
  static std::string GetDivideText(int iCur, int iMax);
  static std::string GetColonText(std::string_view sPre, std::string_view sStd);
  static std::string AddText(std::string_view str1, std::string_view str2);
  // All pieces in order, no separator.
  static std::string LinkText(std::initializer_list<std::string_view> strings);
  static std::string LinkText(std::span<const std::string> strings);

  // ---- conversions: empty text gives the "empty" value, unparseable text the failure value --
  static bool StringToBool(std::string_view str);          // empty false, failure false
  static int32_t StringToInt(std::string_view str);        // empty -1, failure 0
  static uint32_t StringToUInt(std::string_view str);      // empty 4294967295, failure 0
  static int64_t StringToLong(std::string_view str);       // empty -1, failure 0
  static uint64_t StringToULong(std::string_view str);     // empty all bits set, failure 0
  static float StringToFloat(std::string_view str);        // empty -1, failure 0
  static double StringToDouble(std::string_view str);      // empty -1, failure 0
  // Three comma-separated numbers; (0, 0, 0) for any other count of parts.
  static engine::Vector3 StringToVector3(std::string_view str);

  // ---- placeholders: "%<i+1>" replaced by param[i], from the last index down to 0; a missing
  // element leaves its placeholder; an empty template gives "".
  static std::string FormatString(std::string_view sTargetStr,
                                  std::span<const std::optional<std::string>> param);
  static std::string FormatString(std::string_view sTargetStr, std::span<const std::string> param);
  static std::string FormatString(std::string_view sTargetStr,
                                  std::initializer_list<std::string_view> param);

  // Cuts at every occurrence of the separator, scanning from the left; empty pieces stay. An
  // empty separator gives the source as one piece.
  static std::vector<std::string> StringSplit(std::string_view strSource, std::string_view strSplit);

  // ---- validators -------------------------------------------------------------------------
  static bool IsNumber(std::string_view key);               // "^\d+$"; false for empty
  static bool IsInt(std::optional<std::string_view> value);  // "^[+-]?\d*$"; missing is false
  static bool IsValidTabString(std::string_view str);       // not empty and not "-1"

  // ---- transforms -------------------------------------------------------------------------
  // "&n" to a line break, then "&r" to a blank.
  static std::string TransformString(std::string_view str);
  // "#$" to "<", "$#" to ">", blanks to no-break spaces, backslash-n to a line break.
  static std::string GetTargetStr(std::string_view str);
  // Removes every white-space character (Unicode meaning).
  static std::string RemoveStringBlankSpace(std::string_view str);

  // ---- digests and encodings ----------------------------------------------------------------
  // MD5 of the UTF-8 bytes, 32 upper-case hexadecimal digits.
  static std::string GetMd5Str(std::string_view str);
  // Base64 of the value's decimal text.
  static std::string IntToBase64String(int32_t value);
  // The inverse; invalid Base64 or any other error gives 0, empty decoded text -1.
  static int32_t Base64StringToInt(std::string_view base64String);

  // ---- text layout (string_utils_layout.cpp; main thread, like the fonts they measure) ------
  // Sum of the horizontal advances at `size` of the characters the font has (others add 0).
  static int GetStringLengthInText(std::string_view text, engine::Font& font, int size);
  // `strstr` with at most one line break inserted so that, where the text overflows the width
  // of `text`'s rect, a line neither starts with punctuation nor ends on an opening bracket.
  static std::string GetTrueLineString(const engine::Text& text, std::string_view strstr);
  // The characters as text with a line break at `index`, moved back before a run of characters
  // matching `regex` (index clamped to the text).
  static std::string InsertString(const UnicodeRegex& regex, std::u32string_view str, int index);
};

}  // namespace hotshell
