// IsSafePathSegment: whether outside text may name one directory level or file of local storage.
//
// The update flow takes the module name from the host, the module version from a downloaded
// version file and file names from URLs; each becomes part of a path under "temp" or "archive".
// Such text is accepted only as one plain segment: not empty, not "." or "..", and free of "/",
// "\\", NUL and other control characters. Stateless; any thread.
#pragma once

#include <string_view>

namespace hotshell {

bool IsSafePathSegment(std::string_view segment);

}  // namespace hotshell
