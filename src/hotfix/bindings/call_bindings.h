// The generated call bindings: the shell members that script code calls directly, registered as
// internal calls of the managed API (managed/ShellApi). One table per shell class (see
// platform/runtime/internal_call.h for the form of a table); this file lists the tables.
//
// This folder is the top library: nothing below includes it. The app hands
// RegisterGeneratedCallBindings to the registry (SingleManager::SetCallBindings), and the
// MethodManager runs it for every loaded module.
//
// Registrations are process-wide; RegisterGeneratedCallBindings may run again (an entry
// registered twice is replaced). Main thread.
#pragma once

namespace hotshell {

void RegisterGeneratedCallBindings();

// The MethodManager's table (method_manager_bindings.cpp); the other tables are declared in their
// own headers, which call_bindings.cpp includes, and the log calls' in hotfix/log_clr_redirection.h.
void BindMethodManager();

}  // namespace hotshell
