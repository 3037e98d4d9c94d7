// A module is checked against the running API when it loads: modules built against an older or
// the same API load, one built against a newer API fails with one error naming both versions and
// the first missing member.
#include <string>

#include <gtest/gtest.h>
#include <mono/metadata/assembly.h>

#include "hotfix/module_api_check.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell {
namespace {

struct Case {
  const char* module;   // file in the fixture directory
  const char* missing;  // nullptr when the module is accepted; otherwise the missing member named
};

TEST(ModuleApiCheck, ModulesBuiltAgainstEachApi) {
  const Case cases[] = {
      {"previous_api_user.dll", nullptr},
      {"current_api_user.dll", nullptr},
      {"next_api_user.dll", "Global::NextApiOnly"},
      {"next_api_unused_user.dll", "none referenced"},
  };
  if (runtime::ScriptRuntime::Get() == nullptr) runtime::ScriptRuntime::Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    auto domain = runtime::ScriptDomain::Create("api-check");
    MonoAssembly* api = domain->LoadAssemblyFile(HOTSHELL_TEST_SHELL_API, runtime::AssemblyRole::kApi);
    MonoAssembly* module = domain->LoadAssemblyFile(std::string(HOTSHELL_TEST_API_FIXTURES) + "/" + c.module,
                                                    runtime::AssemblyRole::kScript);
    std::string error;
    try {
      CheckModuleApi(mono_assembly_get_image(module), mono_assembly_get_image(api), "api_user");
    } catch (const ModuleApiMismatch& e) {
      error = e.what();
    }
    const std::string expected =
        c.missing == nullptr ? ""
                             : "module api_user was built against ShellApi API 1.99, this shell provides API " +
                                   ApiVersionOf(mono_assembly_get_image(api)).Text() +
                                   "; first missing member: " + c.missing;
    EXPECT_EQ(error, expected);
  }
}

}  // namespace
}  // namespace hotshell
