// GameConfig: reads the packaged configuration file Config/game.xml and finds the configured
// version of the requested script module, which is the client version (ClientVersion).
//
// File format: any root element; its first direct child "methods" holds one element per module
// (any tag) with the attributes "name" and "version"; the first entry whose name equals the
// module name exactly (case-sensitive) wins.
//
// Owned by SingleManager for the life of the process; reached through Singleton().
// Lives on the main thread; not thread-safe.
// Failures: an empty module name is logged and Load returns false; a missing or malformed file
// is logged with LogUtils::LogException and Load still returns true. Without a match,
// MethodVersion keeps its earlier value.
#pragma once

#include <optional>
#include <string>

namespace hotshell {

class GameConfig {
 public:
  GameConfig() = default;

  // The registry's instance (SingleManager); null before SingleManager::Init.
  static GameConfig* Singleton();
  // CombinePath(PathUtils::StreamingAssetsWWWPath(), "Config", "game.xml"), formed on each call.
  static std::string GameConfigFile();

  // Stores the module name, then Load(GameConfigFile()).
  void Init(const std::string& methodName);
  // Looks `methodName` up in the file at `pathConfig` (a local path or a URL).
  bool Load(const std::string& pathConfig);

  // The configured version of the current module; absent until an entry matched.
  const std::optional<std::string>& MethodVersion() const { return mMethodVersion; }
  void SetMethodVersion(std::optional<std::string> version) { mMethodVersion = std::move(version); }

  // The module name to look up ("" after construction).
  std::string methodName;

 private:
  std::optional<std::string> mMethodVersion;
};

}  // namespace hotshell
