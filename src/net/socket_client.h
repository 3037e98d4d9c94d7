// SocketClient: the TCP game-server connection with send and receive threads.
// Owned by SingleManager for the life of the process; reached through Singleton().
// Lives on the main thread unless its members say otherwise.
#pragma once

namespace hotshell {

class SocketClient {
 public:
  // The registry's instance (SingleManager); null before SingleManager::Init.
  static SocketClient* Singleton();
};

}  // namespace hotshell
