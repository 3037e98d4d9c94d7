#include "http_message_test_support.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/runtime/marshal.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell::testing {

std::shared_ptr<runtime::ScriptDomain> NewHttpMessageDomain() {
  runtime::ScriptRuntime::Init();
  auto domain = runtime::ScriptDomain::Create("http_message_test");
  domain->LoadAssemblyFile(HOTSHELL_SHELL_API_DLL_PATH, runtime::AssemblyRole::kApi);
  std::ifstream in(HOTSHELL_HTTP_MESSAGE_FIXTURE, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) throw std::runtime_error("fixture module missing: " HOTSHELL_HTTP_MESSAGE_FIXTURE);
  domain->LoadAssembly(bytes, "HttpMessages.dll", runtime::AssemblyRole::kScript);
  return domain;
}

std::string Describe(runtime::ScriptDomain& domain, MonoObject* sample) {
  auto method = runtime::TypeOf(sample).FindMethod("Describe", 0);
  if (!method) throw std::runtime_error("fixture has no Describe()");
  runtime::DomainScope scope(domain.Raw());
  return runtime::ToUtf8(reinterpret_cast<MonoString*>(domain.Invoke(method, sample, nullptr)));
}

}  // namespace hotshell::testing
