// Module check: reads a script module's metadata, without running any of its code, and says what
// stops it from running against a given API assembly:
//   - it is not an assembly image at all;
//   - it has no root class of the given name, or the root class does not derive from the base;
//   - it references a type, method or field of the API assembly that this API assembly lacks
//     (a module built against a newer or different API).
// The first such problem comes back as one line of text; nullopt means the module is fine.
//
// The module and the API assembly are loaded into `domain` (as the shell would load them), so the
// references are resolved by the runtime's own loader. Thread: the runtime's thread (main thread).
// Never throws for a bad module; a failing runtime throws ScriptError.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/script_domain.h"

namespace hotshell::runtime {

struct ModuleCheckRequest {
  std::span<const uint8_t> module;  // the module's bytes
  std::string module_label;         // how the module is named in the answer (file name)
  std::string api_path;             // the API assembly (ShellApi.dll)
  std::string root_class;           // "<name>.ClientApp"
  std::string base_class;           // "HotFixAbsClass"
};

std::optional<std::string> CheckScriptModule(ScriptDomain& domain, const ModuleCheckRequest& request);

// The first reference of `module` into the API assembly whose image is `api` that this API does not
// have ("type Foo", "method Foo::Bar", "field Foo::baz"), or nullopt. Both images are loaded in
// the current domain.
std::optional<std::string> FirstMissingApiReference(MonoImage* module, MonoImage* api);

}  // namespace hotshell::runtime
