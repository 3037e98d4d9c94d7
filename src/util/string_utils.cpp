#include "util/string_utils.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include "logging/log_utils.h"
#include "util/base64.h"
#include "util/md5.h"
#include "util/string_utils_internal.h"
#include "util/unicode_regex.h"

namespace hotshell {

// ---- private helpers ----------------------------------------------------------------------
namespace internal {

void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t pos = text.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (pos != std::string::npos) {
    out.append(text, start, pos - start);
    out.append(to);
    start = pos + from.size();
    pos = text.find(from, start);
  }
  out.append(text, start, std::string::npos);
  text.swap(out);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string s(text);
  ReplaceAllInPlace(s, from, to);
  return s;
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  size_t b = text.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(kBlanks);
  return text.substr(b, e - b + 1);
}

namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Sign and magnitude of an integer text; nothing for bad syntax or more than 64 bits.
std::optional<std::pair<bool, uint64_t>> ReadInteger(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (!AllDigits(t)) return std::nullopt;
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return std::make_pair(negative, value);
}

// Checks decimal-fraction syntax: [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits].
// On success gives the text to hand to from_chars (no "+") and a rough decimal exponent of the
// value, which tells overflow from underflow when the reader reports "out of range".
struct Fraction {
  std::string_view number;
  int64_t magnitude = 0;
};

std::optional<Fraction> ReadFraction(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  Fraction f;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits_start = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  std::string_view whole = t.substr(digits_start, i - digits_start);
  std::string_view part;
  if (i < t.size() && t[i] == '.') {
    size_t p = ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    part = t.substr(p, i - p);
  }
  if (whole.empty() && part.empty()) return std::nullopt;
  int64_t exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    size_t p = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      if (exponent < 100000000) exponent = exponent * 10 + (t[i] - '0');
      ++i;
    }
    if (i == p) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (i != t.size()) return std::nullopt;

  size_t lead = whole.find_first_not_of('0');
  if (lead != std::string_view::npos) {
    f.magnitude = static_cast<int64_t>(whole.size() - lead) + exponent;
  } else {
    size_t zeros = part.find_first_not_of('0');
    f.magnitude = zeros == std::string_view::npos ? 0 : -static_cast<int64_t>(zeros) + exponent;
  }
  f.number = t[0] == '+' ? t.substr(1) : t;
  return f;
}

template <class T>
std::optional<T> ParseFractional(std::string_view text) {
  auto f = ReadFraction(text);
  if (!f) return std::nullopt;
  T value{};
  auto [ptr, ec] = std::from_chars(f->number.data(), f->number.data() + f->number.size(), value,
                                   std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (f->magnitude > 0) return std::nullopt;  // overflow: out of the type's range
    return f->number[0] == '-' ? -T(0) : T(0);  // underflow reads as zero
  }
  if (ec != std::errc() || ptr != f->number.data() + f->number.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int64_t> ParseSigned(std::string_view text, int64_t min, int64_t max) {
  auto r = ReadInteger(text);
  if (!r) return std::nullopt;
  auto [negative, magnitude] = *r;
  if (negative) {
    if (magnitude > static_cast<uint64_t>(-(min + 1)) + 1) return std::nullopt;
    return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
  }
  if (magnitude > static_cast<uint64_t>(max)) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t max) {
  auto r = ReadInteger(text);
  if (!r) return std::nullopt;
  auto [negative, magnitude] = *r;
  if (magnitude > max || (negative && magnitude != 0)) return std::nullopt;
  return magnitude;
}

std::optional<double> ParseDouble(std::string_view text) { return ParseFractional<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFractional<float>(text); }

}  // namespace internal

// ---- joining --------------------------------------------------------------------------------
namespace {

// The joining buffer: one per thread, so log calls on worker threads never share it.
std::string& Buffer() {
  thread_local std::string buffer;
  buffer.clear();
  return buffer;
}

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string& b = Buffer();
  for (std::string_view p : pieces) b.append(p);
  return b;
}

std::string Decimal(int value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, end);
}

void LogFailure(std::string_view what, std::string_view text) {
  LogUtils::LogError(StringUtils::LinkText({what, text}));
}

}  // namespace

std::string StringUtils::GetColor(std::string_view sText, std::string_view sColor) {
  return Join({"[", sColor, "]", sText, "[", "-", "]"});
}
std::string StringUtils::GetBraceText(std::string_view str) { return Join({"(", str, ")"}); }
std::string StringUtils::GetPerText(std::string_view str) { return Join({str, "%"}); }
std::string StringUtils::GetBracketsText(std::string_view sCur, std::string_view sMax) {
  return Join({"(", sCur, "/", sMax, ")"});
}
std::string StringUtils::GetBracketsText(int iCur, int iMax) {
  return GetBracketsText(Decimal(iCur), Decimal(iMax));
}
std::string StringUtils::GetBracketsText(std::string_view sStr) { return Join({"[", sStr, "]"}); }
std::string StringUtils::GetDivideText(std::string_view sCur, std::string_view sMax) {
  return Join({sCur, "/", sMax});
}
std::string StringUtils::GetDivideText(int iCur, int iMax) {
  return GetDivideText(Decimal(iCur), Decimal(iMax));
}
std::string StringUtils::GetColonText(std::string_view sPre, std::string_view sStd) {
  return Join({sPre, ":", sStd});
}
std::string StringUtils::AddText(std::string_view str1, std::string_view str2) {
  return Join({str1, str2});
}
std::string StringUtils::LinkText(std::initializer_list<std::string_view> strings) {
  return Join(strings);
}
std::string StringUtils::LinkText(std::span<const std::string> strings) {
  std::string& b = Buffer();
  for (const std::string& s : strings) b.append(s);
  return b;
}

// ---- conversions ------------------------------------------------------------------------------
bool StringUtils::StringToBool(std::string_view str) {
  if (str.empty()) return false;
  std::string_view t = internal::TrimBlanks(str);
  auto equals = [&](std::string_view word) {
    if (t.size() != word.size()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (equals("true")) return true;
  if (equals("false")) return false;
  LogFailure("StringToBool error from ", str);
  return false;
}

namespace {

template <class T>
std::optional<T> ReadNumber(std::string_view text) {
  if constexpr (std::is_same_v<T, float>) {
    return internal::ParseFloat(text);
  } else if constexpr (std::is_same_v<T, double>) {
    return internal::ParseDouble(text);
  } else if constexpr (std::is_signed_v<T>) {
    auto v = internal::ParseSigned(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
  } else {
    auto v = internal::ParseUnsigned(text, std::numeric_limits<T>::max());
    return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
  }
}

// `empty` for empty text; the value; or, logging `error` and the text, 0.
template <class T>
T Convert(std::string_view str, T empty, std::string_view error) {
  if (str.empty()) return empty;
  std::optional<T> v = ReadNumber<T>(str);
  if (!v) {
    LogFailure(error, str);
    return T{};
  }
  return *v;
}

}  // namespace

int32_t StringUtils::StringToInt(std::string_view str) {
  return Convert<int32_t>(str, -1, "StringToInt error from ");
}
uint32_t StringUtils::StringToUInt(std::string_view str) {
  return Convert<uint32_t>(str, std::numeric_limits<uint32_t>::max(), "StringToUInt error from ");
}
int64_t StringUtils::StringToLong(std::string_view str) {
  return Convert<int64_t>(str, -1, "StringToLong error from ");
}
uint64_t StringUtils::StringToULong(std::string_view str) {
  return Convert<uint64_t>(str, std::numeric_limits<uint64_t>::max(), "StringToULong error from ");
}
float StringUtils::StringToFloat(std::string_view str) {
  return Convert<float>(str, -1.0f, "StringToFloat error from ");
}
double StringUtils::StringToDouble(std::string_view str) {
  return Convert<double>(str, -1.0, "StringToDouble error from ");
}

engine::Vector3 StringUtils::StringToVector3(std::string_view str) {
  std::vector<std::string> parts = StringSplit(str, ",");
  if (parts.size() != 3) return {};
  float xyz[3];
  for (int i = 0; i < 3; ++i) {
    auto v = internal::ParseFloat(parts[i]);
    if (!v) throw std::invalid_argument("not a number: " + parts[i]);
    xyz[i] = *v;
  }
  return {xyz[0], xyz[1], xyz[2]};
}

// ---- placeholders -----------------------------------------------------------------------------
namespace {

template <class Get>
std::string Format(std::string_view tmpl, size_t count, Get get) {
  if (tmpl.empty()) return {};
  std::string result(tmpl);
  for (size_t i = count; i-- > 0;) {
    std::string_view value;
    if (!get(i, value)) continue;  // a missing argument leaves its placeholder
    internal::ReplaceAllInPlace(result, "%" + std::to_string(i + 1), value);
  }
  return result;
}

}  // namespace

std::string StringUtils::FormatString(std::string_view sTargetStr,
                                      std::span<const std::optional<std::string>> param) {
  return Format(sTargetStr, param.size(), [&](size_t i, std::string_view& out) {
    if (!param[i]) return false;
    out = *param[i];
    return true;
  });
}

std::string StringUtils::FormatString(std::string_view sTargetStr,
                                      std::span<const std::string> param) {
  return Format(sTargetStr, param.size(), [&](size_t i, std::string_view& out) {
    out = param[i];
    return true;
  });
}

std::string StringUtils::FormatString(std::string_view sTargetStr,
                                      std::initializer_list<std::string_view> param) {
  return Format(sTargetStr, param.size(), [&](size_t i, std::string_view& out) {
    out = param.begin()[i];
    return true;
  });
}

// ---- splitting and validators -------------------------------------------------------------------
std::vector<std::string> StringUtils::StringSplit(std::string_view strSource,
                                                  std::string_view strSplit) {
  std::vector<std::string> pieces;
  if (strSplit.empty()) {
    pieces.emplace_back(strSource);
    return pieces;
  }
  size_t start = 0;
  for (size_t pos = strSource.find(strSplit); pos != std::string_view::npos;
       pos = strSource.find(strSplit, start)) {
    pieces.emplace_back(strSource.substr(start, pos - start));
    start = pos + strSplit.size();
  }
  pieces.emplace_back(strSource.substr(start));
  return pieces;
}

bool StringUtils::IsNumber(std::string_view key) {
  if (key.empty()) return false;
  static const UnicodeRegex pattern(R"(^\d+$)");
  return pattern.Matches(key);
}

bool StringUtils::IsInt(std::optional<std::string_view> value) {
  if (!value) return false;
  static const UnicodeRegex pattern(R"(^[+-]?\d*$)");
  return pattern.Matches(*value);
}

bool StringUtils::IsValidTabString(std::string_view str) { return !str.empty() && str != "-1"; }

// ---- transforms -------------------------------------------------------------------------------
std::string StringUtils::TransformString(std::string_view str) {
  std::string s(str);
  internal::ReplaceAllInPlace(s, "&n", "\n");
  internal::ReplaceAllInPlace(s, "&r", " ");
  return s;
}

std::string StringUtils::GetTargetStr(std::string_view str) {
  std::string s(str);
  internal::ReplaceAllInPlace(s, "#$", "<");
  internal::ReplaceAllInPlace(s, "$#", ">");
  internal::ReplaceAllInPlace(s, " ", "\xC2\xA0");
  internal::ReplaceAllInPlace(s, "\\n", "\n");
  return s;
}

std::string StringUtils::RemoveStringBlankSpace(std::string_view str) {
  static const UnicodeRegex pattern(R"(\s)");
  return pattern.ReplaceAll(str, "");
}

// ---- digests and encodings ----------------------------------------------------------------------
std::string StringUtils::GetMd5Str(std::string_view str) { return Md5Hex(str, HexCase::kUpper); }

std::string StringUtils::IntToBase64String(int32_t value) { return Base64Encode(Decimal(value)); }

int32_t StringUtils::Base64StringToInt(std::string_view base64String) {
  try {
    std::optional<std::string> text = Base64Decode(base64String);
    if (!text) return 0;
    return StringToInt(*text);
  } catch (...) {
    return 0;
  }
}

}  // namespace hotshell
