#include "hotfix/hot_fix_abs_class_adapter.h"

#include "hotfix/adaptor_internal.h"
#include "hotfix/script_value_marshal.h"
#include "platform/runtime/script_error.h"

namespace hotshell {

using namespace adaptor_internal;

HotFixAbsClassAdapter::Adaptor::Adaptor(std::shared_ptr<runtime::ScriptDomain> domain, runtime::ScriptObject obj)
    : instance(std::move(obj)), appdomain(std::move(domain)) {
  if (MonoObject* target = instance.Get()) {
    pin_ = mono_gchandle_new(target, /*pinned=*/1);
    pinned_ = mono_gchandle_get_target(pin_);
  }
}

HotFixAbsClassAdapter::Adaptor::~Adaptor() {
  if (pin_ != 0) mono_gchandle_free(pin_);
}

void HotFixAbsClassAdapter::Adaptor::Instantiate(const std::shared_ptr<HotFixedObject>& obj) {
  MonoObject* self = Target(instance);
  if (!mInstantiateAbs) {
    mInstantiateAbs = FindScriptMethod(*appdomain, self, "Instantiate", 1);
    if (!mInstantiateAbs) return;
  }
  void* args[1] = {obj ? NewScriptHotFixedObject(*appdomain, *obj) : nullptr};
  appdomain->Invoke(mInstantiateAbs, self, args);
}

void HotFixAbsClassAdapter::Adaptor::Forward(LifecycleMethod& method, bool& invoking, std::string_view name,
                                             uint8_t absentBit) {
  if (method.absent) return;
  MonoObject* self = pinned_ != nullptr ? pinned_ : Target(instance);
  if (!method) {
    method.method = FindScriptMethod(*appdomain, self, name, 0);
    if (!method.method) {
      method.absent = true;
      absent_ |= absentBit;
      return;
    }
    method.thunk = runtime::MethodThunk<void()>(appdomain->Raw(), method.method);
  }
  if (invoking) return;
  // Left set when the script method throws: that operation is not forwarded again.
  invoking = true;
  method.thunk(self);
  invoking = false;
}

std::string HotFixAbsClassAdapter::Adaptor::ToString() const {
  return AdaptorText(*appdomain, Target(instance));
}

HotFixAbsClassFactory MakeHotFixAbsClassFactory(std::weak_ptr<runtime::ScriptDomain> weak) {
  return [weak = std::move(weak)](const std::string& full_name) -> std::unique_ptr<HotFixAbsClass> {
    std::shared_ptr<runtime::ScriptDomain> domain = weak.lock();
    if (!domain) {
      throw runtime::ScriptError(runtime::ScriptErrorKind::kInvalidOperation,
                                 "no script domain can create " + full_name);
    }
    runtime::ScriptType type = domain->FindType(full_name);
    runtime::ScriptType base = domain->FindType("HotFixAbsClass");
    if (type && base && !type.IsAssignableTo(base)) {
      throw runtime::ScriptError(runtime::ScriptErrorKind::kInvalidCast,
                                 "script class " + full_name + " does not derive from HotFixAbsClass");
    }
    runtime::ScriptObject obj = domain->New(full_name);
    return std::make_unique<HotFixAbsClassAdapter::Adaptor>(std::move(domain), std::move(obj));
  };
}

}  // namespace hotshell
