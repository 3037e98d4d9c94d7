// Call bindings of StringUtils, Tools and ClientVersion (managed/ShellApi/StringUtils.cs,
// Tools.cs, ClientVersion.cs). Main thread (script calls). A null text from script code reads
// as the empty text; a missing argument array of LinkText or FormatString is an
// ArgumentException in the calling script code.
#pragma once

namespace hotshell {

void BindStringUtils();
void BindTools();
void BindClientVersion();

}  // namespace hotshell
