// CoroutineAdapter: makes the shell-side enumerator of a script object that implements the
// generic enumerator of objects, the plain enumerator or the disposable interface (a script
// routine handed to MethodManager::DoCoroutine, for one).
//
// Its Adaptor forwards, each method looked up on its first use and never again, found or not:
//   Current   "get_Current", else "System.Collections.IEnumerator.get_Current"; absent: null
//   MoveNext  "MoveNext"; absent: false (the routine ends at once)
//   Reset     "Reset"; absent: nothing
//   Dispose   "Dispose", else "System.IDisposable.Dispose"; absent: nothing
// An explicitly implemented MoveNext or Reset is therefore not found. MoveNext must answer a
// boolean (else ScriptError(kInvalidCast)); failures inside script methods reach the caller.
// ToString follows the adaptor text rule.
//
// Registered once per script domain; adaptors keep their domain alive. Thread: main thread; an
// adaptor is not safe for concurrent use.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_object.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell {

// The shell side of a script enumerator: enumerator and disposable in one.
class ScriptEnumerator : public runtime::ShellSideObject {
 public:
  // The current element; a reference valid until the next call into script code.
  virtual MonoObject* Current() = 0;
  virtual bool MoveNext() = 0;
  virtual void Reset() = 0;
  virtual void Dispose() = 0;
};

class CoroutineAdapter final : public runtime::ShellTypeAdapter {
 public:
  class Adaptor final : public ScriptEnumerator {
   public:
    Adaptor(std::shared_ptr<runtime::ScriptDomain> domain, runtime::ScriptObject obj)
        : instance(std::move(obj)), appdomain(std::move(domain)) {}

    MonoObject* Instance() const override { return instance.Get(); }
    MonoObject* Current() override;
    bool MoveNext() override;
    void Reset() override;
    void Dispose() override;
    std::string ToString() const;

    runtime::ScriptObject instance;
    std::shared_ptr<runtime::ScriptDomain> appdomain;
    runtime::ScriptMethod mCurrentMethod;
    bool mCurrentMethodGot = false;
    runtime::ScriptMethod mDisposeMethod;
    bool mDisposeMethodGot = false;
    runtime::ScriptMethod mMoveNextMethod;
    bool mMoveNextMethodGot = false;
    runtime::ScriptMethod mResetMethod;
    bool mResetMethodGot = false;
  };

  std::string BaseTypeName() const override { return {}; }
  std::vector<std::string> InterfaceNames() const override {
    return {"System.Collections.Generic.IEnumerator<System.Object>", "System.Collections.IEnumerator",
            "System.IDisposable"};
  }
  const std::type_info& AdaptorType() const override { return typeid(Adaptor); }
  std::shared_ptr<runtime::ShellSideObject> CreateShellObject(std::shared_ptr<runtime::ScriptDomain> domain,
                                                             runtime::ScriptObject instance) override {
    return std::make_shared<Adaptor>(std::move(domain), std::move(instance));
  }
};

}  // namespace hotshell
