#include "runtime_test_support.h"

namespace hotshell::runtime::testing {
RuntimeOptions TestRuntimeOptions() {
  RuntimeOptions options;
  options.mode = ExecutionMode::kInterpreter;
  options.interpreter_lib_dir = HOTSHELL_TEST_INTERP_LIB;
  return options;
}
}  // namespace hotshell::runtime::testing
