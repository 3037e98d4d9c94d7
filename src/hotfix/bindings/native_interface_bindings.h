// Call binding of NativeInterface (managed/ShellApi/NativeInterface.cs). Main thread; the call
// blocks until the host answers and never fails towards script code (NativeInterface logs).
#pragma once

namespace hotshell {

void BindNativeInterface();

}  // namespace hotshell
