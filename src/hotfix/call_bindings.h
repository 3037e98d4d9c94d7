// The generated call bindings: the shell members that script code calls directly, registered as
// internal calls of the managed API (managed/ShellApi). One table per shell class, each in its
// owner's folder (see platform/runtime/internal_call.h for the form of a table); this file lists
// the tables.
//
// Registrations are process-wide; RegisterGeneratedCallBindings runs for every loaded module and
// may run again (an entry registered twice is replaced). Main thread.
#pragma once

namespace hotshell {

void RegisterGeneratedCallBindings();

// The tables (one function per shell class) that live in this folder's core files; others
// declare theirs in their own headers, which call_bindings.cpp includes.
void BindMethodManager();
void BindLogUtils();

}  // namespace hotshell
