// DownLoadManager: resumable HTTP downloads into temp/ with side files.
// Owned by SingleManager for the life of the process; reached through Singleton().
// Lives on the main thread unless its members say otherwise.
#pragma once

namespace hotshell {

class DownLoadManager {
 public:
  // The registry's instance (SingleManager); null before SingleManager::Init.
  static DownLoadManager* Singleton();
};

}  // namespace hotshell
