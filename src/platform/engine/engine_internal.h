// Private helpers of the engine core (not for use outside src/platform/engine).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <thread>

#include "platform/engine/engine.h"

namespace hotshell::engine::internal {

// Runs a hook; a failure is reported on the engine console and does not propagate.
template <typename Fn>
void Guarded(const char* where, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    Engine::ReportFailure(where, std::current_exception());
  }
}

// Debug builds stop at once when main-thread-only engine code runs on a thread other than the
// one that made the engine (its main thread).
inline void CheckMainThread(std::thread::id owner, const char* where) {
#ifndef NDEBUG
  if (std::this_thread::get_id() != owner) {
    std::fprintf(stderr, "engine: %s called off the main thread\n", where);
    std::abort();
  }
#else
  (void)owner;
  (void)where;
#endif
}

}  // namespace hotshell::engine::internal
