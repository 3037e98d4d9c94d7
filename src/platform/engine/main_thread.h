// MainThread: which thread is the engine's main thread.
//
// The engine binds its main thread once at start-up (tests bind theirs); before that no thread
// counts as the main thread. Check is the debug-only guard that the public entry points of
// main-thread-only classes call. Thread: every call is safe from any thread.
#pragma once

namespace hotshell::engine {

class MainThread {
 public:
  // Makes the calling thread the main thread (a later call moves the role).
  static void Bind();
  // Clears the binding (tests only).
  static void Unbind();
  static bool IsCurrent();

  // Debug builds stop the process at once ("<where> called off the main thread" on stderr) when
  // a main thread is bound and the caller is another thread; release builds do nothing.
  static void Check(const char* where) {
#ifndef NDEBUG
    if (!IsCurrentOrUnbound()) OffTheMainThread(where);
#else
    (void)where;
#endif
  }

 private:
  static bool IsCurrentOrUnbound();
  [[noreturn]] static void OffTheMainThread(const char* where);
};

}  // namespace hotshell::engine
