#include "platform/runtime/script_delegate.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_type.h"

namespace hotshell::runtime {

ScriptDelegate::State::~State() {
  if (pin != 0) mono_gchandle_free(pin);
}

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
  bool refs_only = true;
  while (MonoType* p = mono_signature_get_params(sig, &iter)) {
    state->kind.params.push_back(TypeFullName(p));
    refs_only = refs_only && mono_type_is_reference(p);
  }
  std::string result = TypeFullName(mono_signature_get_return_type(sig));
  if (result != "System.Void") state->kind.result = result;
  state->refs_only_action = refs_only && state->kind.result.empty() && state->kind.params.size() <= 3;

  bool plain_action = state->kind.params.empty() && state->kind.result.empty();
  if (!plain_action && !domain->HasDelegateKind(state->kind) && !domain->FindConvertor(state->type_name)) {
    throw ScriptError(ScriptErrorKind::kMissingMember,
                      "no delegate kind registered for " + state->kind.ToString() + " (script callback of type " +
                          state->type_name + "); add it to the delegate table");
  }
  state->raw_domain = domain->Raw();
  state->domain = std::move(domain);
  state->pin = mono_gchandle_new(delegate, /*pinned=*/1);
  state->target = mono_gchandle_get_target(state->pin);
  ScriptDelegate d;
  d.state_ = std::move(state);
  return d;
}

const DelegateKind& ScriptDelegate::Kind() const { return state_->kind; }
const std::string& ScriptDelegate::TypeName() const { return state_->type_name; }
const std::shared_ptr<ScriptDomain>& ScriptDelegate::Domain() const { return state_->domain; }
MonoObject* ScriptDelegate::Object() const { return state_ ? state_->target : nullptr; }
MonoDomain* ScriptDelegate::RawDomain() const { return state_->raw_domain; }

const ScriptDelegate::State& ScriptDelegate::Require() const {
  if (!state_) throw ScriptError(ScriptErrorKind::kNullReference, "empty script callback");
  return *state_;
}

void* ScriptDelegate::MakeThunk() const {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  DomainScope scope(state_->raw_domain);
  state_->thunk = mono_method_get_unmanaged_thunk(state_->invoke);
  return state_->thunk;
}

MonoObject* ScriptDelegate::InvokeRaw(void** args) const {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  const State& s = Require();
  if (s.refs_only_action) {
    auto* a = reinterpret_cast<MonoObject**>(args);
    switch (s.kind.params.size()) {
      case 0: InvokeNative<void>(); return nullptr;
      case 1: InvokeNative<void>(a[0]); return nullptr;
      case 2: InvokeNative<void>(a[0], a[1]); return nullptr;
      case 3: InvokeNative<void>(a[0], a[1], a[2]); return nullptr;
    }
  }
  DomainScope scope(s.raw_domain);
  MonoObject* exc = nullptr;
  ScriptCallScope call;
  MonoObject* result = mono_runtime_invoke(s.invoke, s.target, args, &exc);
  if (exc) ThrowScriptException(exc);
  return result;
}

void ScriptDelegate::CheckKind(const DelegateKind& expected, KindLifetime lifetime) const {
  const State& s = Require();
  if (lifetime == KindLifetime::kLasting && s.checked == &expected) return;
  if (!(s.kind == expected)) {
    throw ScriptError(ScriptErrorKind::kInvalidCast, "Specified cast is not valid: script callback is " +
                                                         s.kind.ToString() + ", expected " + expected.ToString());
  }
  if (lifetime == KindLifetime::kLasting) s.checked = &expected;
}

}  // namespace hotshell::runtime
