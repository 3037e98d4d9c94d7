// Text conversion between the runtime's UTF-16 strings and the shell's UTF-8 text.
//
// Both directions keep the whole text: U+0000 is an ordinary character, nothing is cut at it.
// An unpaired surrogate in UTF-16 becomes U+FFFD (EF BF BD), as the runtime's own UTF-8 encoder
// does; a byte sequence that is not UTF-8 becomes one U+FFFD per maximal ill-formed subpart (the
// Unicode recommendation that the runtime's decoder follows too), so a read never fails.
// Pure functions, any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hotshell::runtime {

// Appends the UTF-8 form of the `length` UTF-16 code units at `units` to out.
void AppendUtf8(const char16_t* units, size_t length, std::string& out);

// The UTF-16 form of utf8.
std::u16string Utf16Of(std::string_view utf8);

}  // namespace hotshell::runtime
