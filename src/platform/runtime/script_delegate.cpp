/*
 * Wraps managed delegates as shell callbacks and invokes them. FromManaged fetches the data shared
 * by a delegate class from the domain, or has MakeDelegateType work it out and accept or refuse
 * the class, then puts it with a handle or table slot into a State that copies share. InvokeRaw
 * picks between the direct entry point, made once by MakeThunk, and the runtime's general invoke.
 * The entry point and the last matching kind are kept per class, so what one delegate worked out
 * serves the others of its class in that domain.
 */
#include "platform/runtime/script_delegate.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_type.h"

namespace hotshell::runtime {

// Runs when the last copy goes. The members are still alive in this body, so domain keeps the
// runtime domain loaded while the handle or slot is given back.
ScriptDelegate::State::~State() {
  if (pin != 0) mono_gchandle_free(pin);
  if (table) table->Remove(slot);
}

std::string DelegateKind::ToString() const {
  std::string out = result.empty() ? "Action" : "Func";
  if (params.empty() && result.empty()) return out;
  out += "<";
  for (size_t i = 0; i < params.size(); ++i) out += (i ? "," : "") + params[i];
  // The result comes last and needs a comma only after parameters: no parameters and System.Int32
  // give "Func<System.Int32>".
  if (!result.empty()) out += (params.empty() ? "" : ",") + result;
  return out + ">";
}

namespace {

// The shared part of delegates of klass. Throws as FromManaged does when domain takes no
// delegate of that class.
std::shared_ptr<const DelegateType> MakeDelegateType(const ScriptDomain& domain, MonoClass* klass) {
  MonoClass* base = mono_class_from_name(mono_get_corlib(), "System", "Delegate");
  // Must come before the Invoke lookup, as only a delegate class has the signature read below.
  if (!mono_class_is_subclass_of(klass, base, 0)) {
    throw ScriptError(ScriptErrorKind::kInvalidCast, ScriptType(klass).FullName() + " is not a delegate");
  }
  auto type = std::make_shared<DelegateType>();
  type->invoke = mono_get_delegate_invoke(klass);
  type->type_name = ScriptType(klass).FullName();
  MonoMethodSignature* sig = mono_method_signature(type->invoke);
  void* iter = nullptr;
  bool refs_only = true;
  while (MonoType* p = mono_signature_get_params(sig, &iter)) {
    type->kind.params.push_back(TypeFullName(p));
    refs_only = refs_only && mono_type_is_reference(p);
  }
  std::string result = TypeFullName(mono_signature_get_return_type(sig));
  // Void is stored as an empty result, the form DelegateKind::Of gives for void; otherwise no
  // action would ever compare equal.
  if (result != "System.Void") type->kind.result = result;
  // The limit of 3 matches the cases of the switch in InvokeRaw, so change both together. (string,
  // object) without a result qualifies; (string, int) does not.
  type->refs_only_action = refs_only && type->kind.result.empty() && type->kind.params.size() <= 3;

  bool plain_action = type->kind.params.empty() && type->kind.result.empty();
  if (!plain_action && !domain.HasDelegateKind(type->kind) && !domain.FindConvertor(type->type_name)) {
    throw ScriptError(ScriptErrorKind::kMissingMember, "no delegate kind registered for " + type->kind.ToString() +
                                                           " (script callback of type " + type->type_name +
                                                           "); add it to the delegate table");
  }
  return type;
}

}  // namespace

ScriptDelegate ScriptDelegate::FromManaged(std::shared_ptr<ScriptDomain> domain, MonoObject* delegate) {
  return FromManaged(std::move(domain), delegate, nullptr);
}

ScriptDelegate ScriptDelegate::FromManaged(std::shared_ptr<ScriptDomain> domain, MonoObject* delegate,
                                           std::shared_ptr<ScriptObjectTable> table) {
  if (delegate == nullptr) throw ScriptError(ScriptErrorKind::kNullReference, "script callback is null");
  MonoClass* klass = mono_object_get_class(delegate);
  // Only accepted classes are kept: a kind or convertor registered later may accept a class
  // refused now, and nothing registered is ever withdrawn.
  std::shared_ptr<const DelegateType> type = domain->FindDelegateType(klass);
  if (!type) {
    type = MakeDelegateType(*domain, klass);
    domain->KeepDelegateType(klass, type);
  }
  auto state = std::make_shared<State>();
  state->type = std::move(type);
  // Read before the next line moves domain away and leaves it null.
  state->raw_domain = domain->Raw();
  state->domain = std::move(domain);
  if (table) {
    // The slot is taken before state->table is set: if Add throws, ~State sees no table and
    // removes nothing.
    state->slot = table->Add(delegate);
    state->table = std::move(table);
  } else {
    state->pin = mono_gchandle_new(delegate, /*pinned=*/1);
    state->target = mono_gchandle_get_target(state->pin);
  }
  ScriptDelegate d;
  d.state_ = std::move(state);
  return d;
}

const DelegateKind& ScriptDelegate::Kind() const { return state_->type->kind; }
const std::string& ScriptDelegate::TypeName() const { return state_->type->type_name; }
const std::shared_ptr<ScriptDomain>& ScriptDelegate::Domain() const { return state_->domain; }
MonoObject* ScriptDelegate::Object() const { return state_ ? state_->Target() : nullptr; }
void ScriptDelegate::ThrowEmpty() { throw ScriptError(ScriptErrorKind::kNullReference, "empty script callback"); }

// InvokeNative calls this after Require, so state_ is set. The result is written to the shared
// DelegateType, and later calls on any delegate of the class skip this step.
void* ScriptDelegate::MakeThunk() const {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  DomainScope scope(state_->raw_domain);
  state_->type->thunk = mono_method_get_unmanaged_thunk(state_->type->invoke);
  return state_->type->thunk;
}

MonoObject* ScriptDelegate::InvokeRaw(void** args) const {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  const State& s = Require();
  // For reference parameters the entries of args are the objects themselves, so the array can be
  // read as MonoObject pointers. CallEntry does the domain switch and the call counting on this
  // path.
  if (s.type->refs_only_action) {
    auto* a = reinterpret_cast<MonoObject**>(args);
    switch (s.type->kind.params.size()) {
      case 0: InvokeNative<void>(); return nullptr;
      case 1: InvokeNative<void>(a[0]); return nullptr;
      case 2: InvokeNative<void>(a[0], a[1]); return nullptr;
      case 3: InvokeNative<void>(a[0], a[1], a[2]); return nullptr;
    }
  }
  // The scope also covers ThrowScriptException, so the exception's text is made in the delegate's
  // domain.
  DomainScope scope(s.raw_domain);
  MonoObject* exc = nullptr;
  ScriptCallScope call;
  MonoObject* result = mono_runtime_invoke(s.type->invoke, s.Target(), args, &exc);
  if (exc) ThrowScriptException(exc);
  return result;
}

void ScriptDelegate::CheckKindFully(const DelegateKind& expected, KindLifetime lifetime) const {
  const DelegateType& t = *Require().type;
  if (!(t.kind == expected)) {
    throw ScriptError(ScriptErrorKind::kInvalidCast, "Specified cast is not valid: script callback is " +
                                                         t.kind.ToString() + ", expected " + expected.ToString());
  }
  // The address is remembered, not a copy. A temporary's address could later belong to a different
  // kind, which would then pass unchecked, so only lasting kinds are kept.
  if (lifetime == KindLifetime::kLasting) t.checked = &expected;
}

}  // namespace hotshell::runtime
