// RAssetMap: which bundle holds an asset, its build path and its dependencies.
// Owned by SingleManager for the life of the process; reached through Singleton().
// Lives on the main thread unless its members say otherwise.
#pragma once

namespace hotshell {

class RAssetMap {
 public:
  // The registry's instance (SingleManager); null before SingleManager::Init.
  static RAssetMap* Singleton();
};

}  // namespace hotshell
