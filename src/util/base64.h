// Standard Base64 (RFC 4648, with "=" fill) through OpenSSL.
//
// Decoding is strict the way the shell's callers expect: white space is skipped, the rest must
// be whole groups of four characters of the standard alphabet with at most two "=" at the end.
// Thread: safe from any thread. Failures: Base64Decode returns nothing for invalid text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hotshell {

std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace hotshell
