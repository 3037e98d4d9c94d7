// UnicodeRegex: a compiled regular expression over UTF-8 text in which \w, \d and \s have their
// Unicode meaning (PCRE2 with UTF and UCP). Patterns are written as the shell's validators give
// them; "$" also matches before a final line break.
//
// Thread: a compiled pattern is immutable; Matches and ReplaceAll are safe from any thread.
// Failures: an invalid pattern throws std::invalid_argument from the constructor; a subject
// that is not valid UTF-8 is matched where its valid parts allow (never an error).
#pragma once

#include <string>
#include <string_view>

namespace hotshell {

class UnicodeRegex {
 public:
  explicit UnicodeRegex(std::string_view pattern);
  ~UnicodeRegex();
  UnicodeRegex(const UnicodeRegex&) = delete;
  UnicodeRegex& operator=(const UnicodeRegex&) = delete;

  // True when the pattern matches somewhere in `subject` (anchors in the pattern decide how much).
  bool Matches(std::string_view subject) const;
  // `subject` with every match replaced by `replacement` (taken literally).
  std::string ReplaceAll(std::string_view subject, std::string_view replacement) const;

 private:
  void* code_ = nullptr;  // pcre2_code_8
};

}  // namespace hotshell
