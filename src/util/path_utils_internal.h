// Private helper of PathUtils, shared with its tests.
#pragma once

#include <string_view>

namespace hotshell::internal {

// Wildcard match of a whole file name: "*" any run of characters, "?" exactly one.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace hotshell::internal
