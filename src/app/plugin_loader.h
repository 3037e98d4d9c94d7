// Opens one of the player's plug-in libraries (the window, the embedded content server) and finds
// its entry: the library beside the running program, else the one of the build tree. The library
// stays loaded for the rest of the process. Thread: any (dlopen is thread-safe).
// Failures: std::runtime_error naming `what` when the library cannot be loaded or lacks the entry.
#pragma once

namespace hotshell::app {

void* OpenPluginEntry(const char* file, const char* entry, const char* what);

}  // namespace hotshell::app
