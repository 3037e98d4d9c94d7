// Shared set-up of the HTTP message tests: one script runtime per process and a fresh domain
// with ShellApi.dll and the fixture module loaded.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/script_domain.h"

namespace hotshell::testing {

std::shared_ptr<runtime::ScriptDomain> NewHttpMessageDomain();
// Runs the fixture object's Describe() and returns its text.
std::string Describe(runtime::ScriptDomain& domain, MonoObject* sample);

}  // namespace hotshell::testing
