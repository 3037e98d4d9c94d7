#include "platform/runtime/script_delegate.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_type.h"

namespace hotshell::runtime {

struct ScriptDelegate::State {
  std::shared_ptr<ScriptDomain> domain;
  ScriptObject object;
  MonoMethod* invoke = nullptr;
  DelegateKind kind;
  std::string type_name;
};

std::string DelegateKind::ToString() const {
  std::string out = result.empty() ? "Action" : "Func";
  if (params.empty() && result.empty()) return out;
  out += "<";
  for (size_t i = 0; i < params.size(); ++i) out += (i ? "," : "") + params[i];
  if (!result.empty()) out += (params.empty() ? "" : ",") + result;
  return out + ">";
}

ScriptDelegate ScriptDelegate::FromManaged(std::shared_ptr<ScriptDomain> domain, MonoObject* delegate) {
  if (delegate == nullptr) throw ScriptError(ScriptErrorKind::kNullReference, "script callback is null");
  MonoClass* klass = mono_object_get_class(delegate);
  MonoClass* base = mono_class_from_name(mono_get_corlib(), "System", "Delegate");
  if (!mono_class_is_subclass_of(klass, base, 0)) {
    throw ScriptError(ScriptErrorKind::kInvalidCast, ScriptType(klass).FullName() + " is not a delegate");
  }
  auto state = std::make_shared<State>();
  state->invoke = mono_get_delegate_invoke(klass);
  state->type_name = ScriptType(klass).FullName();
  MonoMethodSignature* sig = mono_method_signature(state->invoke);
  void* iter = nullptr;
  while (MonoType* p = mono_signature_get_params(sig, &iter)) state->kind.params.push_back(TypeFullName(p));
  std::string result = TypeFullName(mono_signature_get_return_type(sig));
  if (result != "System.Void") state->kind.result = result;

  bool plain_action = state->kind.params.empty() && state->kind.result.empty();
  if (!plain_action && !domain->HasDelegateKind(state->kind) && !domain->FindConvertor(state->type_name)) {
    throw ScriptError(ScriptErrorKind::kMissingMember,
                      "no delegate kind registered for " + state->kind.ToString() + " (script callback of type " +
                          state->type_name + "); add it to the delegate table");
  }
  state->domain = std::move(domain);
  state->object = ScriptObject(delegate);
  ScriptDelegate d;
  d.state_ = std::move(state);
  return d;
}

const DelegateKind& ScriptDelegate::Kind() const { return state_->kind; }
const std::string& ScriptDelegate::TypeName() const { return state_->type_name; }
const std::shared_ptr<ScriptDomain>& ScriptDelegate::Domain() const { return state_->domain; }
MonoObject* ScriptDelegate::Object() const { return state_ ? state_->object.Get() : nullptr; }
MonoDomain* ScriptDelegate::RawDomain() const { return state_->domain->Raw(); }

MonoObject* ScriptDelegate::InvokeRaw(void** args) const {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  if (!state_) throw ScriptError(ScriptErrorKind::kNullReference, "empty script callback");
  MonoObject* target = state_->object.Get();
  if (target == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "script callback is gone");
  DomainScope scope(state_->domain->Raw());
  MonoObject* exc = nullptr;
  ScriptCallScope call;
  MonoObject* result = mono_runtime_invoke(state_->invoke, target, args, &exc);
  if (exc) ThrowScriptException(exc);
  return result;
}

void ScriptDelegate::CheckKind(const DelegateKind& expected) const {
  if (!state_) throw ScriptError(ScriptErrorKind::kNullReference, "empty script callback");
  if (!(state_->kind == expected)) {
    throw ScriptError(ScriptErrorKind::kInvalidCast, "Specified cast is not valid: script callback is " +
                                                         state_->kind.ToString() + ", expected " + expected.ToString());
  }
}

}  // namespace hotshell::runtime
