#include "runtime_test_support.h"

namespace hotshell::runtime::testing {
RuntimeOptions TestRuntimeOptions() { return {}; }
}  // namespace hotshell::runtime::testing
