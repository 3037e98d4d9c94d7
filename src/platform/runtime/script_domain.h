// ScriptDomain: one child application domain of the script runtime, holding a script module.
//
// What it offers (the whole set of operations the shell needs of the script runtime):
//   - LoadAssembly(bytes, symbols): load an assembly image from memory, with its debug symbols
//     (an .mdb written by `mcs -debug`) when given, so that script stacks show file:line and
//     the debugger can set breakpoints by line. Every load gets a unique image name, so new
//     bytes are never answered with a cached old image.
//   - Types(), FindType(full name): the map of loaded types by full name (ScriptType::FullName()).
//   - New(full name): create an object with its parameterless constructor.
//   - Instantiate<T>(full name): create it and return its shell-side object as T, through the
//     registered adapters (shell_type_adapter.h). Adapt<T>(obj) does the same for an object that
//     script code created and handed over.
//   - Invoke(method, self, args): run a method; on an instance, the override of self's class runs
//     (virtual dispatch). Managed exceptions come back as ScriptException with the full text.
//   - Thunk<R(A...)>(method): a direct entry point, the fastest way to call one method many times.
//   - Delegate kinds, convertors, call redirections (per domain); adapters (per domain).
//   - Debug service start/stop and the current script call stack as text.
//
// Ownership and lifetime: created through Create() and held by std::shared_ptr. Shell-side
// objects, delegates and adaptors that need the domain hold a shared_ptr too; the domain is
// unloaded when the last holder lets go ("unloaded once nothing holds its objects"). If that
// happens while script code of this domain is running, the unload waits for
// ScriptRuntime-wide ReleaseRetired() (called by every Create()).
// Every MonoClass*, MonoMethod* and thunk of a domain dangles after its unload.
//
// Thread: main thread only. All operations switch the thread's current runtime domain to this one
// for their duration and restore it. Failures throw ScriptError / ScriptException; nothing here
// unwinds through managed frames.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <any>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/image.h>

#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_error.h"
#include "platform/runtime/script_object.h"
#include "platform/runtime/script_type.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell::runtime {

// The shell's API assembly and its support assemblies are kApi; the module and everything loaded
// for it is kScript. ScriptMethod / ScriptType of kScript images count as "script code".
enum class AssemblyRole { kApi, kScript };

// A redirected call: args are the call's arguments (references; value types boxed); returns the
// result object (null for void). Runs inside the internal call, so it may throw (see
// internal_call.h for how the error reaches script code).
using CallRedirection = std::function<MonoObject*(ScriptDomain& domain, std::span<MonoObject* const> args)>;
// Receives the delegate built for a script function and returns a callback of the convertor's
// target type, type-erased; ScriptDomain::Convert<T> unwraps it.
using DelegateConvertor = std::function<std::any(const ScriptDelegate& source)>;

class ScriptObjectTable;

class ScriptDomain : public std::enable_shared_from_this<ScriptDomain> {
 public:
  // A new child domain with default settings. Requires ScriptRuntime::Init.
  static std::shared_ptr<ScriptDomain> Create(std::string_view friendly_name);
  // The domain whose code runs on this thread right now (the thread's current runtime domain), or
  // null (root domain / no live ScriptDomain).
  static ScriptDomain* Current();
  // Unloads domains whose last holder let go while their code was running.
  static void ReleaseRetired();
  // Number of ScriptDomain objects alive in the process (diagnostics and tests).
  static int LiveCount();

  ~ScriptDomain();
  ScriptDomain(const ScriptDomain&) = delete;
  ScriptDomain& operator=(const ScriptDomain&) = delete;

  MonoDomain* Raw() const { return domain_; }
  const std::string& Name() const { return name_; }

  // Loads an image from bytes. name is the assembly's file name ("mira_trail.dll"); a unique
  // suffix is added for the runtime's image cache. symbols (may be empty): the image's .mdb
  // bytes; the runtime copies them (the caller's bytes are free once this returns) and drops its
  // copy when this domain unloads; symbols that do not match the image are ignored by the
  // runtime (no lines shown), never an error. Throws ScriptError(kBadImage) for empty or invalid
  // bytes.
  MonoAssembly* LoadAssembly(std::span<const uint8_t> image, std::string_view name, AssemblyRole role,
                             std::span<const uint8_t> symbols = {});
  // Loads the file at path (role kApi by default); throws ScriptError when unreadable or invalid.
  MonoAssembly* LoadAssemblyFile(const std::string& path, AssemblyRole role = AssemblyRole::kApi);

  // Types of every loaded assembly (api and script), by full name.
  const std::map<std::string, ScriptType, std::less<>>& Types() const { return types_; }
  // A loaded type, else a corlib type ("System.Object"), else null.
  ScriptType FindType(std::string_view full_name) const;
  // System.Object, whose "ToString" a shell-side object consults.
  ScriptType ObjectType() const;
  // True when method belongs to a kScript image (written by the module, not the shell or corlib).
  bool IsScriptMethod(ScriptMethod method) const;
  // The method of type with that name and parameter count, inherited ones included, when it is a
  // script method; null otherwise. The answer, found or not, is kept for the domain's life (a
  // loaded class's methods never change), so each class pays for one search per name.
  ScriptMethod FindScriptMethod(ScriptType type, std::string_view name, int param_count);

  // New object of the named class with its parameterless constructor. Throws
  // ScriptError(kMissingMember) when no loaded class has that name or it has no such constructor,
  // ScriptError(kInvalidOperation) for an abstract class or interface, ScriptException when the
  // constructor throws.
  ScriptObject New(std::string_view full_name);

  // New object, returned as its shell-side object of type T. Throws as New(), and
  // ScriptError(kInvalidCast) when no adapter matches the class or the shell-side object is no T.
  // Returns null when the adapter made no object.
  template <class T>
  std::shared_ptr<T> Instantiate(std::string_view full_name) {
    return Cast<T>(AdaptObject(New(full_name)), full_name);
  }
  // The shell-side object of a script object that reached the shell (null for null).
  template <class T>
  std::shared_ptr<T> Adapt(MonoObject* obj) {
    if (obj == nullptr) return nullptr;
    return Cast<T>(AdaptObject(ScriptObject(obj)), TypeOf(obj).FullName());
  }
  std::shared_ptr<ShellSideObject> AdaptObject(ScriptObject obj);
  void RegisterAdapter(std::shared_ptr<ShellTypeAdapter> adapter);
  // The adapter that serves objects of type, or null.
  ShellTypeAdapter* FindAdapter(ScriptType type) const;

  // Invokes method with args (pointers as the runtime expects: value types by address, references
  // as themselves). self null for static methods; otherwise self's override runs.
  MonoObject* Invoke(ScriptMethod method, MonoObject* self, void** args);
  // The text form of obj (its virtual ToString()); throws as Invoke.
  std::string ToText(MonoObject* obj);

  // Delegate kinds and convertors (table of the hot-fix bridge).
  void RegisterMethodDelegate(std::vector<std::string> params);
  void RegisterFunctionDelegate(std::vector<std::string> params, std::string result);
  template <class... A>
  void RegisterMethodDelegate() { RegisterKind(DelegateKind::Of<void, A...>()); }
  template <class R, class... A>
  void RegisterFunctionDelegate() { RegisterKind(DelegateKind::Of<R, A...>()); }
  void RegisterKind(DelegateKind kind);
  bool HasDelegateKind(const DelegateKind& kind) const;
  const std::vector<DelegateKind>& DelegateKinds() const { return kinds_; }
  void RegisterDelegateConvertor(std::string target_type, DelegateConvertor convertor);
  const DelegateConvertor* FindConvertor(std::string_view target_type) const;
  // What ScriptDelegate::FromManaged worked out for an accepted delegate class of this domain,
  // or null; kept until the domain goes.
  std::shared_ptr<const DelegateType> FindDelegateType(MonoClass* klass) const;
  void KeepDelegateType(MonoClass* klass, std::shared_ptr<const DelegateType> type);
  // Converts a script delegate of a registered target type to the convertor's callback type T.
  // Throws ScriptError(kMissingMember) when no convertor is registered for the delegate's type,
  // ScriptError(kInvalidCast) when the convertor makes something other than T.
  template <class T>
  T Convert(MonoObject* delegate) {
    ScriptDelegate d = ScriptDelegate::FromManaged(shared_from_this(), delegate);
    std::any made = RunConvertor(d);
    if (auto* t = std::any_cast<T>(&made)) return std::move(*t);
    throw ScriptError(ScriptErrorKind::kInvalidCast, "convertor of " + d.TypeName() + " made another callback type");
  }

  // The table in which the shell keeps script objects of this domain that it holds by the
  // thousand (see ScriptObjectTable), made at the first call. The domain closes it before it
  // unloads: holders that outlive the domain then find it empty.
  const std::shared_ptr<ScriptObjectTable>& ObjectTable();

  // Call redirections, keyed by the shell method as "Class::Method(argtypes)", e.g.
  // "LogUtils::Log(object)". Bindings of such methods ask FindRedirection first.
  void RegisterRedirection(std::string method_key, CallRedirection redirection);
  const CallRedirection* FindRedirection(std::string_view method_key) const;

  // Debug service: the runtime's debugger service serves this domain. True when it listens on
  // port (the runtime was started with that debugger port); false (and nothing listens) otherwise.
  bool StartDebugService(uint16_t port);
  void StopDebugService();
  bool DebugServiceRunning() const { return debug_service_running_; }

  // The script call stack of this thread, innermost first, one "  at Class:Method (args)" line
  // per managed frame, with " in <file>:<line>" for code loaded with its symbols (runtime
  // wrapper frames left out). Empty when no script code runs.
  static std::string CurrentStackTrace();

 private:
  explicit ScriptDomain(std::string_view friendly_name);
  template <class T>
  std::shared_ptr<T> Cast(std::shared_ptr<ShellSideObject> made, std::string_view name) {
    if (!made) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(made);
    if (!typed) ThrowNotOfType(name, typeid(T).name());
    return typed;
  }
  [[noreturn]] static void ThrowNotOfType(std::string_view name, const char* cxx_type);
  std::any RunConvertor(const ScriptDelegate& d);
  void AddTypes(MonoImage* image);

  MonoDomain* domain_ = nullptr;
  std::string name_;
  std::vector<MonoImage*> script_images_;
  std::map<std::string, ScriptType, std::less<>> types_;
  std::vector<std::shared_ptr<ShellTypeAdapter>> adapters_;
  std::vector<DelegateKind> kinds_;
  std::map<std::string, DelegateConvertor, std::less<>> convertors_;
  std::unordered_map<MonoClass*, std::shared_ptr<const DelegateType>> delegate_types_;
  std::map<std::string, CallRedirection, std::less<>> redirections_;
  std::map<std::pair<MonoClass*, std::string>, MonoMethod*> script_methods_;  // FindScriptMethod answers
  bool debug_service_running_ = false;
  std::shared_ptr<ScriptObjectTable> object_table_;
};

}  // namespace hotshell::runtime
