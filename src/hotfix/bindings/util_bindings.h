// Call bindings of StringUtils, Tools, ClientVersion and Global's shared generator
// (managed/ShellApi/StringUtils.cs, Tools.cs, ClientVersion.cs, Global.cs). Main thread (script
// calls). A null text from script code reads
// as the empty text; a missing argument array of LinkText or FormatString is an
// ArgumentException in the calling script code.
#pragma once

namespace hotshell {

void BindStringUtils();
void BindTools();
void BindClientVersion();
void BindGlobal();
void BindJsonFormatter();

}  // namespace hotshell
