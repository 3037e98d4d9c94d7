#include "pack/module_refusal.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/runtime/module_check.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell::tools {

std::optional<std::string> ModuleRefusal(const std::filesystem::path& module_file, const std::string& name,
                                         const std::filesystem::path& api_dll) {
  std::ifstream in(module_file, std::ios::binary);
  if (!in) return "cannot read " + module_file.string();
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return module_file.filename().string() + " is empty";
  if (!std::filesystem::is_regular_file(api_dll)) return "no API assembly at " + api_dll.string() + " (see --api)";
  runtime::ScriptRuntime::Init();
  auto domain = runtime::ScriptDomain::Create("pack-check");
  return runtime::CheckScriptModule(*domain, {bytes, module_file.filename().string(), api_dll.string(),
                                              name + ".ClientApp", "HotFixAbsClass"});
}

}  // namespace hotshell::tools
