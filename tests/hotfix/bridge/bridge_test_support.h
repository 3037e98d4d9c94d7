// Shared set-up of the hot-fix bridge tests: the script runtime (JIT) once per process, and new
// domains that hold ShellApi.dll and test modules from tests/modules, with the delegate table and
// the cross-binding adapters registered as a module load registers them.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <mono/metadata/object.h>

#include "platform/runtime/script_domain.h"

namespace hotshell::testing {

enum class Registrations { kAll, kNone };

// A new domain with ShellApi.dll and the named modules (file names without ".dll").
std::shared_ptr<runtime::ScriptDomain> NewModuleDomain(std::initializer_list<std::string_view> modules,
                                                       Registrations registrations = Registrations::kAll);

// Calls the static method of no parameters `method` of class `type`; returns its result.
MonoObject* CallStatic(runtime::ScriptDomain& domain, std::string_view type, std::string_view method);
// The same, for a string or int result.
std::string CallStaticString(runtime::ScriptDomain& domain, std::string_view type, std::string_view method);
int CallStaticInt(runtime::ScriptDomain& domain, std::string_view type, std::string_view method);

// A string or integer field of a script object, "" / -1 when absent.
std::string FieldString(MonoObject* obj, std::string_view field);
long FieldInt(MonoObject* obj, std::string_view field);

}  // namespace hotshell::testing
