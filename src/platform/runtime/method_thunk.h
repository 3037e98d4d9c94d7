// MethodThunk<R(A...)>: a direct native entry point for one managed instance method.
// R(A...) is the method's signature without the object.
//
// The cheapest way to call the same method every frame (no argument array, no boxing): the
// entry takes the object, the arguments as the runtime's native types (MonoObject*/MonoString*
// for references, int32_t, int64_t, float, double, MonoBoolean) and returns the same. A thunk made
// from a virtual method dispatches to the override of the object's class. A managed exception
// becomes ScriptException. The thunk belongs to the domain of its method: do not use it after that
// domain is unloaded (hold the domain's shared_ptr).
//
// Thread: main thread. Cheap to copy.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>
#include <type_traits>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "platform/runtime/script_error.h"
#include "platform/runtime/script_type.h"

namespace hotshell::runtime {

// Throws ScriptException for a managed exception object (full text, kind, message).
[[noreturn]] void ThrowScriptException(MonoObject* exception);

// Counts nested calls into script code (a domain is not unloaded while its code may be on the
// stack), and numbers the outermost ones, so that a watchdog on another thread can tell that one
// call has not returned for a while. Script code runs on the main thread only: only that thread
// writes, with plain relaxed stores (no read-modify-write), so a call costs two stores more.
class ScriptCallScope {
 public:
  ScriptCallScope() {
    const int d = depth_.load(std::memory_order_relaxed);
    if (d == 0) outermost_.store(outermost_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    depth_.store(d + 1, std::memory_order_release);
  }
  ~ScriptCallScope() { depth_.store(depth_.load(std::memory_order_relaxed) - 1, std::memory_order_release); }
  static int Depth() { return depth_.load(std::memory_order_relaxed); }
  // Any thread: the number of outermost calls begun so far, and whether one runs now.
  static uint64_t OutermostCalls() { return outermost_.load(std::memory_order_relaxed); }
  static bool InScriptCode() { return depth_.load(std::memory_order_acquire) > 0; }
  ScriptCallScope(const ScriptCallScope&) = delete;
  ScriptCallScope& operator=(const ScriptCallScope&) = delete;

 private:
  static inline std::atomic<int> depth_{0};
  static inline std::atomic<uint64_t> outermost_{0};
};

// The main thread's current runtime domain. Every switch the shell makes goes through
// SetCurrentDomain, which keeps this copy, so a per-call check costs one load instead of a call
// into the runtime. Main thread only.
namespace internal {
inline MonoDomain* g_current_domain = nullptr;
}
inline MonoDomain* CurrentDomain() { return internal::g_current_domain; }
void SetCurrentDomain(MonoDomain* domain);

// Makes domain the thread's current runtime domain for the scope (no-op when it is already).
class DomainScope {
 public:
  explicit DomainScope(MonoDomain* domain) {
    MonoDomain* current = CurrentDomain();
    if (current != domain) {
      previous_ = current;
      SetCurrentDomain(domain);
    }
  }
  ~DomainScope() {
    if (previous_ != nullptr) SetCurrentDomain(previous_);
  }
  DomainScope(const DomainScope&) = delete;
  DomainScope& operator=(const DomainScope&) = delete;

 private:
  MonoDomain* previous_ = nullptr;
};

// Debug builds check that script code is entered on the thread that started the runtime.
bool OnRuntimeThread();
#define HOTSHELL_ASSERT_RUNTIME_THREAD() assert(::hotshell::runtime::OnRuntimeThread() && "script runtime used off the main thread")

// Calls a direct entry point of domain's code: the thread's current domain is domain for the
// call (switched only when it is another one), the call counts as script code on the stack, and a
// managed exception the entry reports becomes ScriptException. The entry takes its arguments and
// then the exception slot. Main thread.
template <class R, class Fn, class... A>
R CallEntry(MonoDomain* domain, Fn fn, A... args) {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  MonoDomain* previous = CurrentDomain();
  assert(previous == mono_domain_get() && "domain switched outside SetCurrentDomain");
  if (previous != domain) SetCurrentDomain(domain);
  MonoException* exc = nullptr;
  ScriptCallScope scope;
  auto restore = [&] {
    if (previous != domain && previous != nullptr) SetCurrentDomain(previous);
  };
  if constexpr (std::is_void_v<R>) {
    fn(args..., &exc);
    restore();
    if (exc) ThrowScriptException(reinterpret_cast<MonoObject*>(exc));
  } else {
    R r = fn(args..., &exc);
    restore();
    if (exc) ThrowScriptException(reinterpret_cast<MonoObject*>(exc));
    return r;
  }
}

template <class Sig>
class MethodThunk;

template <class R, class... A>
class MethodThunk<R(A...)> {
  using Fn = R (*)(MonoObject*, A..., MonoException**);

 public:
  MethodThunk() = default;
  // method must be an instance method (ScriptError(kInvalidOperation) for a static one); a null
  // method gives an empty thunk.
  MethodThunk(MonoDomain* domain, ScriptMethod method) : domain_(domain) {
    if (method && method.IsStatic()) {
      throw ScriptError(ScriptErrorKind::kInvalidOperation, "thunk of static method " + method.FullName());
    }
    if (method) fn_ = reinterpret_cast<Fn>(mono_method_get_unmanaged_thunk(method.Raw()));
  }

  explicit operator bool() const { return fn_ != nullptr; }

  R operator()(MonoObject* self, A... args) const { return CallEntry<R>(domain_, fn_, self, args...); }

 private:
  MonoDomain* domain_ = nullptr;
  Fn fn_ = nullptr;
};

}  // namespace hotshell::runtime
