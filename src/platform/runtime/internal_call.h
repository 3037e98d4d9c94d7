// Internal calls: binding shell C++ functions to `extern` members of the managed API.
//
// The managed side declares, in managed/ShellApi/<Class>.cs:
//     public static partial class LogUtils {
//       [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Log(object message);
//     }
// The C++ side keeps one table per class, one line per member, in the owner's folder:
//     void BindLogUtils() {
//       runtime::RegisterInternalCalls({
//           runtime::Bind<&LogBinding>("LogUtils::Log"),
//           runtime::Bind<&LogErrorBinding>("LogUtils::LogError"),
//       });
//     }
// and adds its Bind... function to the list in src/hotfix/call_bindings.cpp.
// Names are "Namespace.Class::Method" (global classes: "Class::Method"; nested: "Outer/Inner::M";
// properties: "Class::get_Name" / "Class::set_Name"; constructors are plain static externs).
// Overloads need the signature: "Class::Method(string,int)".
//
// Native types of the entry points: MonoObject*, MonoString*, MonoArray* for references;
// int32_t, int64_t, float, double, MonoBoolean for value types; a pointer for ref/out or structs.
//
// Bind<&Fn> wraps Fn so that a C++ exception never unwinds through managed frames: it is caught
// at the boundary and raised in the calling script code as a managed exception (ScriptException:
// the original managed object; ScriptError: the class of its kind; std::invalid_argument:
// ArgumentException; other std::exception: System.Exception with what()). The call then returns
// a zero value, which script code never sees.
//
// Registrations are process-wide and survive domains; registering the same name again replaces
// the entry. Thread: register on the main thread before loading a module that uses them.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <vector>
#include <type_traits>

namespace hotshell::runtime {

struct InternalCall {
  const char* name;
  const void* entry;
};

void RegisterInternalCalls(std::initializer_list<InternalCall> calls);

// Every name registered so far in this process, sorted, each once (the check that keeps the
// managed externs and the native tables in step reads it).
std::vector<std::string> RegisteredInternalCallNames();

// Raises the exception currently being handled (call from a catch block) as a pending managed
// exception of the calling script code.
void RaiseCurrentExceptionInScript() noexcept;

namespace internal {
template <auto Fn, class F = decltype(Fn)>
struct Guarded;
template <auto Fn, class R, class... A>
struct Guarded<Fn, R (*)(A...)> {
  static R Call(A... args) noexcept {
    try {
      return Fn(args...);
    } catch (...) {
      RaiseCurrentExceptionInScript();
      if constexpr (!std::is_void_v<R>) return R{};
    }
  }
};
}  // namespace internal

template <auto Fn>
InternalCall Bind(const char* name) {
  return InternalCall{name, reinterpret_cast<const void*>(&internal::Guarded<Fn>::Call)};
}

}  // namespace hotshell::runtime
