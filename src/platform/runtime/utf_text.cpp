#include "platform/runtime/utf_text.h"

#include <cstdint>

namespace hotshell::runtime {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void PutUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void PutUtf16(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Lead byte of a multi-byte sequence: its length and the allowed range of the second byte
// (narrower than 80..BF for E0, ED, F0, F4: no overlong forms, no surrogates, nothing above
// U+10FFFF). Length 0: not a lead byte.
struct Lead {
  int length;
  uint8_t second_min;
  uint8_t second_max;
};

Lead LeadOf(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

void AppendUtf8(const char16_t* units, size_t length, std::string& out) {
  out.reserve(out.size() + length);
  for (size_t i = 0; i < length; ++i) {
    char16_t u = units[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (IsHigh(u) && i + 1 < length && IsLow(units[i + 1])) {
      PutUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00), out);
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      PutUtf8(kReplacement, out);
    } else {
      PutUtf8(u, out);
    }
  }
}

std::u16string Utf16Of(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    uint8_t b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    Lead lead = LeadOf(b);
    if (lead.length == 0) {
      out.push_back(static_cast<char16_t>(kReplacement));
      ++i;
      continue;
    }
    // Take continuation bytes while they fit; a sequence cut short is one replacement for the
    // bytes taken so far, and decoding resumes at the byte that broke it.
    char32_t c = b & (0xFF >> (lead.length + 1));
    size_t j = i + 1;
    int taken = 1;
    while (taken < lead.length && j < n) {
      uint8_t next = p[j];
      uint8_t lo = taken == 1 ? lead.second_min : 0x80;
      uint8_t hi = taken == 1 ? lead.second_max : 0xBF;
      if (next < lo || next > hi) break;
      c = (c << 6) | (next & 0x3F);
      ++j;
      ++taken;
    }
    if (taken == lead.length) {
      PutUtf16(c, out);
    } else {
      out.push_back(static_cast<char16_t>(kReplacement));
    }
    i = j;
  }
  return out;
}

}  // namespace hotshell::runtime
