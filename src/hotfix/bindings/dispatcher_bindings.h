// Call bindings of ClientMessageDisPatcher (managed/ShellApi/ClientMessageDisPatcher.cs): the
// live dispatcher (read and set) and its listener list. A script listener is a callback of one
// string; removing one takes away every listener whose script callback equals it. Main thread.
#pragma once

namespace hotshell {

void BindClientMessageDisPatcher();

}  // namespace hotshell
