// Script functions as shell callbacks.
//
// DelegateKind: the shape of a callback, as managed full names of its parameter types and its
// result ("" for an action). A domain turns a script delegate into a ScriptDelegate only for a
// registered kind (ScriptDomain::RegisterMethodDelegate / RegisterFunctionDelegate); the action
// without parameters needs no registration. A delegate whose own type has a registered convertor
// (ScriptDomain::RegisterDelegateConvertor) is accepted too: the convertor decides.
//
// ScriptDelegate: holds one script delegate (GC handle) and the domain it lives in; calling it
// after the domain is gone is impossible because it keeps the domain alive. Call<R>(args...) checks
// that the C++ signature is the delegate's kind and throws ScriptError(kInvalidCast) otherwise;
// a managed exception inside becomes ScriptException. AsFunction<R(A...)>() wraps it as a
// std::function for shell code that stores callbacks.
//
// Thread: main thread only (create, call, destroy). Copyable (copies share the handle).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/runtime/marshal.h"
#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_error.h"
#include "platform/runtime/script_object.h"

namespace hotshell::runtime {

class ScriptDomain;

struct DelegateKind {
  std::vector<std::string> params;
  std::string result;  // "" = no result (an action kind)

  bool operator==(const DelegateKind&) const = default;
  // "Action<System.String,System.Boolean>", "Func<System.String,System.Boolean>", "Action".
  std::string ToString() const;

  template <class R, class... A>
  static DelegateKind Of() {
    DelegateKind k;
    (k.params.push_back(Marshal<A>::ManagedName()), ...);
    if constexpr (!std::is_void_v<R>) k.result = Marshal<R>::ManagedName();
    return k;
  }
};

class ScriptDelegate {
 public:
  ScriptDelegate() = default;
  // Wraps delegate (a managed delegate of domain); checks the kind is registered there.
  // Throws ScriptError(kNullReference) for null, ScriptError(kMissingMember) naming the missing
  // kind when neither the kind nor a convertor for the delegate's type is registered.
  static ScriptDelegate FromManaged(std::shared_ptr<ScriptDomain> domain, MonoObject* delegate);

  explicit operator bool() const { return state_ != nullptr; }
  const DelegateKind& Kind() const;
  // Managed full name of the delegate's own type as the runtime spells it: generic arguments in
  // angle brackets and no arity suffix ("System.Action<System.String>", "UIAction").
  const std::string& TypeName() const;
  const std::shared_ptr<ScriptDomain>& Domain() const;
  MonoObject* Object() const;

  // Invokes with prepared arguments (pointers as the runtime expects them); returns the result
  // object (boxed for value types; null for no result). Throws ScriptException.
  MonoObject* InvokeRaw(void** args) const;

  template <class R = void, class... A>
  R Call(const A&... args) const {
    CheckKind(DelegateKind::Of<R, A...>());
    // The arguments are made in the delegate's own domain, which need not be the thread's current
    // one (a callback of a replaced module): an object of another domain would be freed with that
    // domain while this one still holds it.
    DomainScope scope(RawDomain());
    std::tuple<typename Marshal<A>::Slot...> slots{Marshal<A>::ToSlot(args)...};
    void* argv[sizeof...(A) + 1] = {};
    std::apply([&](auto&... s) {
      size_t i = 0;
      ((argv[i++] = Marshal<std::remove_cvref_t<A>>::ArgPtr(s)), ...);
    }, slots);
    MonoObject* result = InvokeRaw(argv);
    if constexpr (!std::is_void_v<R>) return Marshal<R>::FromObject(result);
  }

  template <class Sig>
  std::function<Sig> AsFunction() const;

  // Throws ScriptError(kInvalidCast) when the kind differs from expected.
  void CheckKind(const DelegateKind& expected) const;

 private:
  MonoDomain* RawDomain() const;

  struct State;
  std::shared_ptr<State> state_;
};

template <class Sig>
struct ScriptDelegateFunction;
template <class R, class... A>
struct ScriptDelegateFunction<R(A...)> {
  static std::function<R(A...)> Make(ScriptDelegate d) {
    d.CheckKind(DelegateKind::Of<R, std::remove_cvref_t<A>...>());
    return [d = std::move(d)](A... a) -> R { return d.template Call<R, std::remove_cvref_t<A>...>(a...); };
  }
};

template <class Sig>
std::function<Sig> ScriptDelegate::AsFunction() const {
  return ScriptDelegateFunction<Sig>::Make(*this);
}

}  // namespace hotshell::runtime
