// IMessageHandler: the shell side of a script class that handles answers of a typed HTTP
// message (a script class deriving from the managed IMessageHandler).
//
// NetWorkManager creates one per declared message type through the script domain
// (ScriptDomain::Instantiate<IMessageHandler>); the cross-binding adapter for "IMessageHandler"
// makes the object, whose Process forwards to the script class's "Process".
// Owned by NetWorkManager's handler table. Main thread. Process may throw (ScriptException when
// the script method throws); NetWorkManager catches and reports it.
#pragma once

#include <mono/metadata/object.h>

#include "platform/http/http_request.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell {

class IMessageHandler : public runtime::ShellSideObject {
 public:
  // Handles one decoded answer: `request` is the finished exchange, `data` the new script object
  // of the message type's class. Returns the script method's result.
  virtual bool Process(http::HttpRequest& request, MonoObject* data) = 0;
};

}  // namespace hotshell
