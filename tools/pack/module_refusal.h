// ModuleRefusal: why hotshell-pack must not pack a module file, or nullopt when it may. A module
// is refused when it is no ECMA-335 assembly, lacks NAME.ClientApp deriving from HotFixAbsClass,
// or references a ShellApi member that `api_dll` lacks: what would otherwise fail only on the
// device, at load.
//
// Starts the script runtime (JIT) in this process on first use and loads the files into a
// throw-away domain; no module code runs. Main thread of the tool. Unreadable files are reasons
// too; only a runtime that cannot start throws.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hotshell::tools {

std::optional<std::string> ModuleRefusal(const std::filesystem::path& module_file, const std::string& name,
                                         const std::filesystem::path& api_dll);

}  // namespace hotshell::tools
