// MethodManager: owns the script domain of the loaded module and its NetWorkManager.
// Owned by SingleManager for the life of the process; reached through Singleton().
// Lives on the main thread unless its members say otherwise.
#pragma once

namespace hotshell {

class MethodManager {
 public:
  // The registry's instance (SingleManager); null before SingleManager::Init.
  static MethodManager* Singleton();
};

}  // namespace hotshell
