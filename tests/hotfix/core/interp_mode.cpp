// Starts the script runtime in interpreter mode before any test, so the MethodManager cases run
// their modules without generated code.
#include <gtest/gtest.h>

#include "shell/method_manager.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell {
namespace {

class InterpreterRuntime : public ::testing::Environment {
 public:
  void SetUp() override { runtime::ScriptRuntime::Init(MethodManager::InterpreterRuntimeOptions()); }
};

const auto* const kInterpreter = ::testing::AddGlobalTestEnvironment(new InterpreterRuntime);

}  // namespace
}  // namespace hotshell
