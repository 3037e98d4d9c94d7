#include "hotfix/message_handler_class_adapter.h"

#include "hotfix/adaptor_internal.h"
#include "hotfix/script_value_marshal.h"

namespace hotshell {

using namespace adaptor_internal;

bool MessageHandlerClassAdapter::Adaptor::Process(http::HttpRequest& request, MonoObject* data) {
  MonoObject* script_request = NewScriptHttpRequest(*appdomain, request);
  return ForwardLookedUp(*appdomain, instance, mProcessAbs, mProcessAbstractGot, "Process", false,
                         script_request, data);
}

std::string MessageHandlerClassAdapter::Adaptor::ToString() const {
  return AdaptorText(*appdomain, Target(instance));
}

}  // namespace hotshell
