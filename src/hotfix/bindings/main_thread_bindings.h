// Call bindings of the main-thread dispatcher of script code (managed/ShellApi/MainThreadDispatcher.cs):
// the context's request to be drained, from any thread (see hotfix/main_thread_context.h).
#pragma once

namespace hotshell {

void BindMainThreadDispatcher();

}  // namespace hotshell
