// Call bindings of ProtobufSerilizer (managed/ShellApi/Protobuf.cs): encoding a script message
// object to bytes and decoding bytes into one. Main thread (script calls). Failures are logged
// by ProtobufSerilizer ("Serialize Failed: ...", "DeSerialize Failed: ...") and give null to
// script code; a released message object raises ArgumentException.
#pragma once

namespace hotshell {

void BindProtobufSerilizer();

}  // namespace hotshell
