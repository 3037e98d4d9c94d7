// Call bindings of HTTPRequest (managed/ShellApi/HttpHandles.cs): what script code reads of a
// request it started (its address, method, state, tag) and Abort.
//
// A script HTTPRequest made here carries a handle from a table of the requests handed to script
// code, held weakly: the handle of a request that is gone raises ArgumentException in script code
// instead of reaching freed memory, and a later request never answers to an old handle.
// Thread: main thread.
#pragma once

#include <cstdint>
#include <memory>

namespace hotshell::http {
class HttpRequest;
}

namespace hotshell {

// The handle under which script code reaches request (entered in the table).
int64_t ScriptRequestHandle(const std::shared_ptr<http::HttpRequest>& request);

void BindHttpRequest();

}  // namespace hotshell
