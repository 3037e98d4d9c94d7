// MainThreadStack: the script call stack of the runtime's main thread, read from another thread
// while that thread runs script code (what the watchdog shows of a call that does not return).
//
// Install() (the thread that started the runtime, once, after the runtime started) takes a
// real-time signal that nothing else in the process handles and points it at a handler. Capture()
// (any other thread) sends that signal to the main thread; the handler, on the main thread and
// in whatever code it interrupted, walks its managed frames with the runtime's
// async-signal-safe walk into a fixed buffer (method and native offset per frame: no allocation,
// no lock, no text) and posts a semaphore. Capture waits for it within `wait`, then turns the
// frames into text on its own thread: one "  at Class:Method (args)" line per frame, innermost
// first, with " in <file>:<line>" when the module was loaded with its symbols. Runtime wrapper
// frames are left out.
//
// The frames name methods of the domain whose code runs on the main thread. While Capture reads
// them, that domain cannot be unloaded: ScriptDomain's unload waits (WaitForReaders) for a read
// that began while the same outermost script call was running; a read that finds the call over
// gives no text.
//
// Failures: Capture returns "" when Install did not run or found no free signal, when no script
// call is running, when the main thread did not answer within `wait` (a thread blocked with
// signals masked) or when the walk found no managed frame (the interpreter's frames are not
// walked this way). Never throws. One Capture at a time (a lock).
#pragma once

#include <chrono>
#include <string>

namespace hotshell::runtime {

class MainThreadStack {
 public:
  static void Install();
  static std::string Capture(std::chrono::milliseconds wait);
  // Main thread, before a domain is unloaded: returns once no Capture reads frames.
  static void WaitForReaders();
};

}  // namespace hotshell::runtime
