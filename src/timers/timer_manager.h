// TimerManager: frame-driven time lines registered by shell and script code.
// Owned by SingleManager for the life of the process; reached through Singleton().
// Lives on the main thread unless its members say otherwise.
#pragma once

namespace hotshell {

class TimerManager {
 public:
  // The registry's instance (SingleManager); null before SingleManager::Init.
  static TimerManager* Singleton();
};

}  // namespace hotshell
