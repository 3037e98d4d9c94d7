// RAssetMapLoader: installs the content of a "resourceinfo" file in the process-wide RAssetMap.
//
// Stateless. Main thread (the map has no lock). Never throws: an unreadable or empty file is
// ignored silently, malformed JSON or a member of the wrong kind is logged through
// LogUtils::LogException, and a file holding JSON null is logged as an error; in each of these
// cases the map keeps its data.
#pragma once

#include <string>

namespace hotshell {

class RAssetMapLoader {
 public:
  // `path` is the full path of the file (Global::strResourceInfo names it).
  static void Deserialize(const std::string& path);
};

}  // namespace hotshell
