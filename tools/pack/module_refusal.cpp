#include "pack/module_refusal.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>

#include "hotfix/module_api_check.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell::tools {

std::optional<std::string> ModuleRefusal(const std::filesystem::path& module_file, const std::string& name,
                                         const std::filesystem::path& api_dll) {
  std::ifstream in(module_file, std::ios::binary);
  if (!in) return "cannot read " + module_file.string();
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string label = module_file.filename().string();
  if (bytes.empty()) return label + " is empty";
  if (!std::filesystem::is_regular_file(api_dll)) return "no API assembly at " + api_dll.string() + " (see --api)";
  runtime::ScriptRuntime::Init();
  auto domain = runtime::ScriptDomain::Create("pack-check");
  // The API first, as the shell loads it, so that the module's references resolve against it.
  MonoAssembly* api = domain->LoadAssemblyFile(api_dll.string(), runtime::AssemblyRole::kApi);
  MonoAssembly* module = nullptr;
  try {
    module = domain->LoadAssembly(bytes, label, runtime::AssemblyRole::kScript);
  } catch (const runtime::ScriptError&) {
    return label + " is not an ECMA-335 assembly";
  }
  // The same check the shell makes when it loads the module.
  try {
    CheckModuleApi(mono_assembly_get_image(module), mono_assembly_get_image(api), name);
  } catch (const ModuleApiMismatch& e) {
    return std::string(e.what()) + " (checked against " + api_dll.string() + ")";
  }
  const std::string root = name + ".ClientApp";
  runtime::ScriptType type = domain->FindType(root);
  if (!type) return label + " has no class " + root;
  for (MonoClass* k = mono_class_get_parent(type.Raw()); k != nullptr; k = mono_class_get_parent(k)) {
    if (runtime::ScriptType(k).FullName() == "HotFixAbsClass") return std::nullopt;
  }
  return label + ": " + root + " does not derive from HotFixAbsClass";
}

}  // namespace hotshell::tools
