#define PCRE2_CODE_UNIT_WIDTH 8
#include "util/unicode_regex.h"

#include <pcre2.h>

#include <stdexcept>

namespace hotshell {
namespace {

pcre2_code* Code(void* p) { return static_cast<pcre2_code*>(p); }

struct MatchData {
  explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(data); }
  pcre2_match_data* data;
};

}  // namespace

UnicodeRegex::UnicodeRegex(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                        PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
  if (code_ == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::invalid_argument("bad pattern " + std::string(pattern) + ": " +
                                reinterpret_cast<const char*>(message));
  }
}

UnicodeRegex::~UnicodeRegex() { pcre2_code_free(Code(code_)); }

bool UnicodeRegex::Matches(std::string_view subject) const {
  MatchData md(Code(code_));
  if (md.data == nullptr) throw std::bad_alloc();
  int rc = pcre2_match(Code(code_), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                       0, md.data, nullptr);
  return rc >= 0;
}

std::string UnicodeRegex::ReplaceAll(std::string_view subject, std::string_view replacement) const {
  std::string out(subject.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    int rc = pcre2_substitute(
        Code(code_), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH,
        nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc >= 0) {
      out.resize(length);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) return std::string(subject);
    out.assign(length, '\0');  // `length` now holds the size needed
  }
  return std::string(subject);
}

}  // namespace hotshell
