// Script functions as shell callbacks.
//
// DelegateKind: the shape of a callback, as managed full names of its parameter types and its
// result ("" for an action). A domain turns a script delegate into a ScriptDelegate only for a
// registered kind (ScriptDomain::RegisterMethodDelegate / RegisterFunctionDelegate); the action
// without parameters needs no registration. A delegate whose own type has a registered convertor
// (ScriptDomain::RegisterDelegateConvertor) is accepted too: the convertor decides.
//
// ScriptDelegate: holds one script delegate (a pinned GC handle, so its address stays valid, or a
// slot of a ScriptObjectTable for callbacks that are made by the thousand) and the domain it lives
// in; calling it after the domain is gone is impossible because it keeps the
// domain alive. Call<R>(args...) checks that the C++ signature is the delegate's kind and throws
// ScriptError(kInvalidCast) otherwise; a managed exception inside becomes ScriptException.
// AsFunction<R(A...)>() wraps it as a std::function for shell code that stores callbacks.
//
// Calls go through the direct entry point of the delegate type's Invoke (one per delegate type,
// made at the first call), which serves static, instance, closure and multicast delegates alike and
// allocates nothing; only arguments of struct types go through the runtime's invoke. A kind check
// that passed once for an expected kind object is not repeated for the same object.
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
#include "platform/runtime/script_object_table.h"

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
  // The same, holding the delegate in a slot of table (a table of the same domain) instead of a
  // GC handle of its own: for callbacks that script code may register by the thousand.
  static ScriptDelegate FromManaged(std::shared_ptr<ScriptDomain> domain, MonoObject* delegate,
                                    std::shared_ptr<ScriptObjectTable> table);

  explicit operator bool() const { return state_ != nullptr; }
  const DelegateKind& Kind() const;
  // Managed full name of the delegate's own type as the runtime spells it: generic arguments in
  // angle brackets and no arity suffix ("System.Action<System.String>", "UIAction").
  const std::string& TypeName() const;
  const std::shared_ptr<ScriptDomain>& Domain() const;
  MonoObject* Object() const;
  // The table that holds the delegate, or null (a pinned GC handle holds it).
  const ScriptObjectTable* Table() const;

  // Invokes with prepared arguments (pointers as the runtime expects them); returns the result
  // object (boxed for value types; null for no result). Throws ScriptException. A delegate whose
  // parameters are all references and that returns nothing goes through its direct entry point.
  MonoObject* InvokeRaw(void** args) const;

  // Calls through the direct entry point with arguments of the runtime's native types
  // (MonoObject* and other references, int32_t, int64_t, float, double, MonoBoolean; no structs)
  // and a result of such a type. The caller vouches that these are the delegate's parameter and
  // result types (its kind was checked); Call checks them itself. Throws ScriptException.
  template <class R, class... T>
  R InvokeNative(T... args) const;

  template <class R = void, class... A>
  R Call(const A&... args) const {
    static const DelegateKind kExpected = DelegateKind::Of<R, A...>();
    CheckKind(kExpected, KindLifetime::kLasting);
    return CallMarshalled<R, A...>(args...);
  }

  // Call without the kind check, for callers that checked the delegate against a kind of their
  // own (a convertor's source kind): the arguments are marshalled as Marshal<A> describes.
  template <class R, class... A>
  R CallMarshalled(const A&... args) const {
    // The arguments are made in the delegate's own domain, which need not be the thread's current
    // one (a callback of a replaced module): an object of another domain would be freed with that
    // domain while this one still holds it.
    DomainScope scope(RawDomain());
    std::tuple<typename Marshal<A>::Slot...> slots{Marshal<A>::ToSlot(args)...};
    if constexpr ((HasNative<A> && ...) && (std::is_void_v<R> || HasNative<R>)) {
      return std::apply(
          [&](auto&... s) -> R {
            if constexpr (std::is_void_v<R>) {
              InvokeNative<void>(Marshal<A>::ToNative(s)...);
            } else {
              return Marshal<R>::FromNative(InvokeNative<typename Marshal<R>::Native>(Marshal<A>::ToNative(s)...));
            }
          },
          slots);
    } else {
      void* argv[sizeof...(A) + 1] = {};
      std::apply([&](auto&... s) {
        size_t i = 0;
        ((argv[i++] = Marshal<A>::ArgPtr(s)), ...);
      }, slots);
      MonoObject* result = InvokeRaw(argv);
      if constexpr (!std::is_void_v<R>) return Marshal<R>::FromObject(result);
    }
  }

  template <class Sig>
  std::function<Sig> AsFunction() const;

  // Throws ScriptError(kInvalidCast) when the kind differs from expected. For a kLasting
  // expected kind (one that outlives this delegate, such as a static), a pass is remembered by its
  // address and later checks against the same object cost one comparison.
  enum class KindLifetime { kTemporary, kLasting };
  void CheckKind(const DelegateKind& expected, KindLifetime lifetime = KindLifetime::kTemporary) const;

 private:
  template <class T>
  static constexpr bool HasNative = requires { typename Marshal<T>::Native; };

  struct State;
  MonoDomain* RawDomain() const;
  const State& Require() const;
  [[noreturn]] static void ThrowEmpty();
  // The full check, after the remembered pass did not apply.
  void CheckKindFully(const DelegateKind& expected, KindLifetime lifetime) const;
  // Makes the direct entry point of the delegate type's Invoke and keeps it.
  void* MakeThunk() const;

  std::shared_ptr<State> state_;
};

// What every delegate of one delegate class in one domain shares: worked out at the first
// delegate of the class that the domain accepted, then kept by the domain (ScriptDomain::
// FindDelegateType), so wrapping a further delegate of the class costs one lookup.
struct DelegateType {
  MonoMethod* invoke = nullptr;
  mutable void* thunk = nullptr;  // direct entry point of invoke, made at the first call
  mutable const DelegateKind* checked = nullptr;  // the last expected kind that matched
  bool refs_only_action = false;  // every parameter a reference, no result
  DelegateKind kind;
  std::string type_name;
};

struct ScriptDelegate::State {
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();

  // The delegate's address now: fixed while pinned, else read from its table slot.
  MonoObject* Target() const { return table ? table->Get(slot) : target; }

  std::shared_ptr<ScriptDomain> domain;
  MonoDomain* raw_domain = nullptr;
  uint32_t pin = 0;             // pinned GC handle of the delegate (when no table holds it)
  MonoObject* target = nullptr;  // its address, fixed while pinned
  std::shared_ptr<ScriptObjectTable> table;  // or the table and slot that hold it
  uint32_t slot = 0;
  std::shared_ptr<const DelegateType> type;
};

inline MonoDomain* ScriptDelegate::RawDomain() const { return state_->raw_domain; }
inline const ScriptObjectTable* ScriptDelegate::Table() const { return state_ ? state_->table.get() : nullptr; }

inline const ScriptDelegate::State& ScriptDelegate::Require() const {
  if (!state_) ThrowEmpty();
  return *state_;
}

// Inline: a callback checks its kind at every call, and the remembered pass is one comparison.
inline void ScriptDelegate::CheckKind(const DelegateKind& expected, KindLifetime lifetime) const {
  if (lifetime == KindLifetime::kLasting && Require().type->checked == &expected) return;
  CheckKindFully(expected, lifetime);
}

template <class R, class... T>
R ScriptDelegate::InvokeNative(T... args) const {
  const State& s = Require();
  using Fn = R (*)(MonoObject*, T..., MonoException**);
  auto fn = reinterpret_cast<Fn>(s.type->thunk != nullptr ? s.type->thunk : MakeThunk());
  return CallEntry<R>(s.raw_domain, fn, s.Target(), args...);
}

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
