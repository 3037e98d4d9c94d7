#include "hotfix/cross_binding_adapters.h"

#include <memory>

#include "hotfix/comparer_adapters.h"
#include "hotfix/coroutine_adapter.h"
#include "hotfix/hot_fix_abs_class_adapter.h"
#include "hotfix/message_handler_class_adapter.h"
#include "platform/runtime/script_domain.h"

namespace hotshell {

void RegisterCrossBindingAdapters(runtime::ScriptDomain& domain) {
  domain.RegisterAdapter(std::make_shared<HotFixAbsClassAdapter>());
  domain.RegisterAdapter(std::make_shared<CoroutineAdapter>());
  domain.RegisterAdapter(std::make_shared<MessageHandlerClassAdapter>());
  domain.RegisterAdapter(std::make_shared<EqualityComparerAdapter>());
  domain.RegisterAdapter(std::make_shared<IComparerAdapter>());
  domain.RegisterAdapter(std::make_shared<IComparableAdapter>());
}

}  // namespace hotshell
