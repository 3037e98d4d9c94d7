// AppPaths: the engine's per-application directories.
//
//   persistentDataPath   writable per-app data (default: $XDG_DATA_HOME/hotshell, else
//                        ~/.local/share/hotshell)
//   streamingAssetsPath  read-only packaged data (default: <executable dir>/StreamingAssets);
//                        may also be a URL (file://, http://, https://)
//   dataPath             the application's own data (default: the executable's directory)
// The player sets them from its options before the shell starts; tests point them at
// temporary folders. Defaults are worked out on first read, not at static initialisation.
// Thread: safe from any thread; a read returns a copy.
#pragma once

#include <string>

namespace hotshell::engine {

class AppPaths {
 public:
  static std::string persistentDataPath();
  static std::string streamingAssetsPath();
  static std::string dataPath();

  static void SetPersistentDataPath(std::string path);
  static void SetStreamingAssetsPath(std::string path);
  static void SetDataPath(std::string path);
};

}  // namespace hotshell::engine
