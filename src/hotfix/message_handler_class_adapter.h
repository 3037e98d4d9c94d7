// MessageHandlerClassAdapter: makes the shell-side IMessageHandler of a script class that
// derives from the managed IMessageHandler.
//
// Its Adaptor forwards Process(request, data) to the script class's "Process" of two parameters,
// looked up on the first call and never again, found or not; without one, Process answers false.
// The script method's result must be a boolean (anything else is ScriptError(kInvalidCast)), and
// a failure inside it reaches the caller unchanged. ToString follows the adaptor text rule: the
// script's own ToString, else the script class's full name.
//
// Registered once per script domain (MethodManager); adaptors live as long as their holders and
// keep the domain alive. Thread: main thread; an adaptor is not safe for concurrent use.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "net/i_message_handler.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_object.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell {

class MessageHandlerClassAdapter final : public runtime::ShellTypeAdapter {
 public:
  class Adaptor final : public IMessageHandler {
   public:
    Adaptor(std::shared_ptr<runtime::ScriptDomain> domain, runtime::ScriptObject obj)
        : instance(std::move(obj)), appdomain(std::move(domain)) {}

    MonoObject* Instance() const override { return instance.Get(); }
    bool Process(http::HttpRequest& request, MonoObject* data) override;
    std::string ToString() const;

    runtime::ScriptObject instance;
    std::shared_ptr<runtime::ScriptDomain> appdomain;
    runtime::ScriptMethod mProcessAbs;
    bool mProcessAbstractGot = false;
  };

  std::string BaseTypeName() const override { return "IMessageHandler"; }
  const std::type_info& AdaptorType() const override { return typeid(Adaptor); }
  std::shared_ptr<runtime::ShellSideObject> CreateShellObject(std::shared_ptr<runtime::ScriptDomain> domain,
                                                             runtime::ScriptObject instance) override {
    return std::make_shared<Adaptor>(std::move(domain), std::move(instance));
  }
};

}  // namespace hotshell
