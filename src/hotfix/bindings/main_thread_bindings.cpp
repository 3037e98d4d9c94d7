#include "hotfix/bindings/main_thread_bindings.h"

#include <cstdint>

#include "hotfix/main_thread_context.h"
#include "platform/runtime/internal_call.h"

namespace hotshell {
namespace {

// Any thread (a thread-pool thread finishing an awaited task): touches no script object.
void RequestDrain(int64_t token) { RequestMainThreadDrain(token); }

}  // namespace

void BindMainThreadDispatcher() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&RequestDrain>("ShellSynchronizationContext::RequestDrain"),
  });
}

}  // namespace hotshell
