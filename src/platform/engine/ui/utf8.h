// UTF-8 <-> code points for the text layer. Malformed bytes decode to U+FFFD, one per bad byte,
// so measuring never stops on bad input.
#pragma once

#include <string>
#include <string_view>

namespace hotshell::engine {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace hotshell::engine
