// The main thread's synchronization context for script code (ShellSynchronizationContext in
// managed/ShellApi/MainThreadDispatcher.cs).
//
// InstallMainThreadContext runs once per loaded module, on the main thread: it makes the
// managed context current on the main thread of that domain, so that code after an `await` and
// continuations scheduled on the current context come back to the main loop. The context's Post
// (any thread) calls RequestMainThreadDrain when its queue becomes non-empty; that queues one
// action on the current engine's MainThreadDispatcher, which runs the context's Drain in the
// next frame, in the domain that installed it. A request for a domain that has been unloaded, or
// one made while no engine runs, does nothing.
// Thread: Install on the main thread; RequestMainThreadDrain on any thread. Failures: Install
// throws ScriptError / ScriptException; a failing Drain is reported by the dispatcher.
#pragma once

#include <cstdint>

#include "platform/runtime/script_domain.h"

namespace hotshell {

void InstallMainThreadContext(runtime::ScriptDomain& domain);

// The token that Install gave the domain's context; false when no engine runs.
bool RequestMainThreadDrain(int64_t token);

}  // namespace hotshell
