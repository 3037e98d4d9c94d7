// Shared set-up of the engine API tests: the script runtime (in whatever mode the test program
// started it, JIT by default) and a domain holding ShellApi.dll and the fixture module, prepared
// as a module load prepares it (call bindings, delegate table, adapters, main-thread context).
#pragma once

#include <memory>

#include "platform/runtime/script_domain.h"

namespace hotshell::testing {

std::shared_ptr<runtime::ScriptDomain> NewEngineApiDomain();

}  // namespace hotshell::testing
