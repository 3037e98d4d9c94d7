// Shared set-up of the runtime tests: one script runtime per test process (JIT or interpreter,
// chosen by the executable) and fresh domains with the fixture assembly loaded.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell::runtime::testing {

// Provided by each test executable: the mode its runtime starts in.
RuntimeOptions TestRuntimeOptions();

// Starts the runtime once and registers the fixture's internal calls.
void EnsureRuntime();
// A new domain holding the fixture assembly of version 1 or 2.
std::shared_ptr<ScriptDomain> NewFixtureDomain(int version = 1);
// Resident set size of the process, bytes.
long ResidentBytes();
// The domain that Native.DropDomain releases (the test's only holder of it).
std::shared_ptr<ScriptDomain>& DroppableDomain();
// Number of times a C++ object inside a failing internal call was destroyed.
int DestroyedGuards();
// Native.Released: false until Release() or until `bound` has passed since ArmRelease (so a
// spinning fixture call always ends); ReleasedCalls counts its calls since ArmRelease.
void ArmRelease(std::chrono::seconds bound);
void Release();
int64_t ReleasedCalls();

}  // namespace hotshell::runtime::testing
