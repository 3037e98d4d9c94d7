#include "util/tools.h"

#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>

#include "logging/log_utils.h"
#include "util/file_utils.h"
#include "util/global.h"
#include "util/md5.h"
#include "util/string_utils_internal.h"
#include "util/tools_internal.h"
#include "util/unicode_regex.h"

namespace hotshell {

namespace internal {

std::string NewGuidText() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) {
    for (auto& x : b) x = static_cast<unsigned char>(Global::Srand().Next(0, 256));
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // variant 10
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kDigits[b[i] >> 4]);
    text.push_back(kDigits[b[i] & 0xF]);
  }
  return text;
}

uint64_t HashGuidText(std::string_view text) {
  uint64_t h = 3074457345618258791ull;
  for (unsigned char c : text) h = (h + c) * 3074457345618258799ull;
  return h;
}

}  // namespace internal

std::string Tools::GetPlatformDefines() { return "Android"; }

// ---- validators -------------------------------------------------------------------------------
bool Tools::IsEmailValid(std::string_view strEmail) {
  // The hyphen in the first class is a literal, as in "[\w-\.]".
  static const UnicodeRegex pattern(
      R"(^([\w.\-]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
  return pattern.Matches(strEmail);
}

bool Tools::IsPhoneNumberValid(std::string_view strPhoneNumber) {
  static const UnicodeRegex pattern(R"(^1[3456789]\d{9}$)");
  return pattern.Matches(strPhoneNumber);
}

bool Tools::IsChinese(std::string_view str) {
  static const UnicodeRegex pattern(R"(^[\x{4e00}-\x{9fa5}]+$)");
  return pattern.Matches(str);
}

bool Tools::IsChineseOrLetterOrNumber(std::string_view str) {
  static const UnicodeRegex pattern(R"(^[a-zA-Z0-9\x{4e00}-\x{9fa5}]+$)");
  return pattern.Matches(str);
}

// ---- bits -------------------------------------------------------------------------------------
int32_t Tools::GetIntSomeBit(int32_t src, int32_t mask) {
  return static_cast<int32_t>((static_cast<uint32_t>(src) >> (mask & 31)) & 1u);
}

int32_t Tools::SetIntSomeBit(int32_t& src, int32_t mask, bool flag) {
  uint32_t bit = 1u << (mask & 31);
  uint32_t v = static_cast<uint32_t>(src);
  src = static_cast<int32_t>(flag ? (v | bit) : (v & ~bit));
  return src;
}

// ---- digests ----------------------------------------------------------------------------------
std::string Tools::GetStringMd5(std::string_view stringMessage) {
  try {
    // One byte per UTF-16 code unit: ASCII stays, everything else becomes "?" (two for a
    // character beyond U+FFFF).
    std::string ascii;
    ascii.reserve(stringMessage.size());
    for (size_t i = 0; i < stringMessage.size();) {
      unsigned char c = static_cast<unsigned char>(stringMessage[i]);
      if (c < 0x80) {
        ascii.push_back(static_cast<char>(c));
        ++i;
        continue;
      }
      size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      size_t j = 1;
      while (j < len && i + j < stringMessage.size() &&
             (static_cast<unsigned char>(stringMessage[i + j]) & 0xC0) == 0x80)
        ++j;
      ascii.append(len == 4 && j == 4 ? 2 : 1, '?');
      i += j;
    }
    return Md5Hex(ascii, HexCase::kLower);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return {};
  }
}

std::string Tools::GetMemoryFileHash(MemoryStream* stream) {
  if (stream == nullptr) return {};
  try {
    std::string_view all = stream->view();
    std::string_view rest = all.substr(stream->Position());
    std::string digest = Md5Hex(rest, HexCase::kLower);
    stream->SetPosition(all.size());
    return digest;
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return {};
  }
}

std::string Tools::GetFileHash(const std::string& fileName) {
  try {
    std::unique_ptr<MemoryStream> stream = FileUtils::ReadFileByBytes(fileName);
    if (!stream) return {};
    return Md5Hex(stream->view(), HexCase::kUpper);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return {};
  }
}

// ---- lists ------------------------------------------------------------------------------------
std::string Tools::ListToString(const std::vector<std::string>* l) {
  if (l == nullptr) return {};
  std::vector<std::string> pieces;
  pieces.reserve(l->size() * 2);
  for (const std::string& s : *l) {
    pieces.push_back(s);
    pieces.emplace_back("\r\n");
  }
  return StringUtils::LinkText(pieces);
}

namespace {

// The shortest text that reads back as the same value of its own type.
template <class F>
std::string ShortestText(F v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

}  // namespace

std::string Tools::NumberText(double v) { return ShortestText(v); }
std::string Tools::NumberText(float v) { return ShortestText(v); }
std::string Tools::NumberText(long long v) { return std::to_string(v); }
std::string Tools::NumberText(unsigned long long v) { return std::to_string(v); }

// ---- random -----------------------------------------------------------------------------------
int32_t Tools::GetRandom(int32_t min, int32_t max) {
  if (min > max) throw std::invalid_argument("GetRandom: min is greater than max");
  return Global::Srand().Next(min, max);
}

float Tools::GetRandom(float min, float max) {
  return static_cast<float>(min + (max - min) * Global::Srand().NextDouble());
}

std::optional<std::vector<int32_t>> Tools::GetNoRepeatRandom(int32_t start, int32_t end, int32_t n) {
  int64_t count = static_cast<int64_t>(end) - start + 1;
  if (end < start || n <= 0 || n > count) return std::nullopt;
  std::vector<int32_t> pool(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) pool[static_cast<size_t>(i)] = static_cast<int32_t>(start + i);
  std::vector<int32_t> out;
  out.reserve(static_cast<size_t>(n));
  Random& random = Global::Srand();
  for (int64_t j = 0; j < n; ++j) {
    size_t r = static_cast<size_t>(random.Next() % (count - j));
    out.push_back(pool[r]);
    pool[r] = pool[static_cast<size_t>(count - 1 - j)];
  }
  return out;
}

uint64_t Tools::GetGuidUI64() { return internal::HashGuidText(internal::NewGuidText()); }

// ---- colours ----------------------------------------------------------------------------------
engine::Color32 Tools::HexToColor(std::string_view strHex) {
  std::string clean = internal::ReplaceAll(internal::ReplaceAll(strHex, "0x", ""), "#", "");
  uint32_t v = 0;
  auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v, 16);
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("colour out of range: " + clean);
  if (clean.empty() || ec != std::errc() || ptr != clean.data() + clean.size())
    throw std::invalid_argument("not a hexadecimal colour: " + std::string(strHex));
  auto byte = [&](int shift) { return static_cast<std::uint8_t>((v >> shift) & 0xFF); };
  if (clean.size() == 8) return {byte(24), byte(16), byte(8), byte(0)};
  return {byte(16), byte(8), byte(0), 255};
}

}  // namespace hotshell
