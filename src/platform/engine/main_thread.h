// MainThread: which thread is the engine's main thread.
//
// The engine binds its main thread once at start-up (tests bind theirs); before that no thread
// counts as the main thread. Thread: both calls are safe from any thread.
#pragma once

namespace hotshell::engine {

class MainThread {
 public:
  // Makes the calling thread the main thread (a later call moves the role).
  static void Bind();
  // Clears the binding (tests only).
  static void Unbind();
  static bool IsCurrent();
};

}  // namespace hotshell::engine
