// IsSafePathSegment: whether outside text may name one directory level or file of local storage.
// IsSafeUrlSegment: whether such text may also stand as one segment of a content-server URL.
//
// The update flow takes the module name from the host, the client version from Config/game.xml,
// the module version from a downloaded version file and file names from URLs; each becomes part
// of a path under "temp" or "archive", and the first three also part of the URLs it fetches.
// Such text is accepted only as one plain segment: not empty, not "." or "..", and free of "/",
// "\\", NUL and other control characters. A URL segment is also free of "?", "#" (they would end
// the path: "2#frag" would fetch ".../2") and "%" (an escape the server decodes, "%2e%2e" being
// ".."). Stateless; any thread.
#pragma once

#include <string_view>

namespace hotshell {

bool IsSafePathSegment(std::string_view segment);
bool IsSafeUrlSegment(std::string_view segment);

}  // namespace hotshell
