// GameConfig: the settings read from Config/game.xml.
// Owned by SingleManager for the life of the process; reached through Singleton().
// Lives on the main thread unless its members say otherwise.
#pragma once

namespace hotshell {

class GameConfig {
 public:
  // The registry's instance (SingleManager); null before SingleManager::Init.
  static GameConfig* Singleton();
};

}  // namespace hotshell
