// Call bindings of NetWorkManager (managed/ShellApi/HttpMessages.cs). NetMessagePak is a plain
// managed object; a typed send passes its fields to the shell's NetWorkManager.
// Main thread. A script callback of a plain request, or a failure callback, that throws is
// logged with LogUtils::LogException; the result callback of a typed request runs inside the
// dispatch guard, so its failure is reported to the host like a handler's.
#pragma once

namespace hotshell {

void BindNetWorkManager();

}  // namespace hotshell
