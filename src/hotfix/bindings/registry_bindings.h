// Call bindings of SingleManager, GameConfig, ClientApp and the console sink of ShowLog
// (managed/ShellApi/Registry.cs): the registry's Init, the configuration's module lookup, the
// root component's script class, and handing an entry to the on-screen console.
// Thread: main thread (AddLogInConsole: any). Failures: a call before the registry made the
// object raises InvalidOperationException in script code.
#pragma once

namespace hotshell {

void BindRegistry();

}  // namespace hotshell
