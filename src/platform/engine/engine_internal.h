// Private helpers of the engine core (not for use outside src/platform/engine).
#pragma once

#include <exception>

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

}  // namespace hotshell::engine::internal
