// The three comparison adapters: EqualityComparerAdapter, IComparerAdapter and
// IComparableAdapter make the shell-side comparer of a script class that implements the
// generic equality comparer, comparer or comparable interface (over any script type: the compared
// values pass as script object references).
//
// Each Adaptor forwards to the script method of the same name with the same number of parameters,
// looked up on its first use and never again, found or not:
//   EqualityComparerAdapter  Equals(x, y) -> bool (absent: false), GetHashCode(obj) -> int (0)
//   IComparerAdapter         Compare(x, y) -> int (absent: 0)
//   IComparableAdapter       CompareTo(other) -> int (0), and the plain Equals(x, y) -> bool (false)
//                            and GetHashCode(obj) -> int (0) beside the interface
// A result of another type than the one named (a "Compare" answering a boolean, say) is
// runtime::ScriptError(kInvalidCast) at every call; failures inside script methods reach the
// caller unchanged. These adaptors have no text form of their own.
//
// Registered once per script domain; adaptors keep their domain alive. Thread: main thread; an
// adaptor is not safe for concurrent use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_object.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell {

// Shell-side comparison interfaces over script objects.
class ScriptEqualityComparer : public runtime::ShellSideObject {
 public:
  virtual bool Equals(MonoObject* x, MonoObject* y) = 0;
  virtual std::int32_t GetHashCode(MonoObject* obj) = 0;
};

class ScriptComparer : public runtime::ShellSideObject {
 public:
  virtual std::int32_t Compare(MonoObject* x, MonoObject* y) = 0;
};

class ScriptComparable : public runtime::ShellSideObject {
 public:
  virtual std::int32_t CompareTo(MonoObject* other) = 0;
};

// Fields every comparison adaptor starts with.
struct ComparisonAdaptorBase {
  ComparisonAdaptorBase(std::shared_ptr<runtime::ScriptDomain> domain, runtime::ScriptObject obj)
      : instance(std::move(obj)), appdomain(std::move(domain)) {}
  runtime::ScriptObject instance;
  std::shared_ptr<runtime::ScriptDomain> appdomain;
};

// A stateless adapter of interface `Interface` whose adaptors are `AdaptorT`.
template <class AdaptorT>
class ComparisonAdapter : public runtime::ShellTypeAdapter {
 public:
  explicit ComparisonAdapter(std::string interface_name) : interface_(std::move(interface_name)) {}
  std::string BaseTypeName() const override { return {}; }
  std::vector<std::string> InterfaceNames() const override { return {interface_}; }
  const std::type_info& AdaptorType() const override { return typeid(AdaptorT); }
  std::shared_ptr<runtime::ShellSideObject> CreateShellObject(std::shared_ptr<runtime::ScriptDomain> domain,
                                                             runtime::ScriptObject instance) override {
    return std::make_shared<AdaptorT>(std::move(domain), std::move(instance));
  }

 private:
  std::string interface_;
};

class EqualityComparerAdapterAdaptor final : public ScriptEqualityComparer, public ComparisonAdaptorBase {
 public:
  using ComparisonAdaptorBase::ComparisonAdaptorBase;
  MonoObject* Instance() const override { return instance.Get(); }
  bool Equals(MonoObject* x, MonoObject* y) override;
  std::int32_t GetHashCode(MonoObject* obj) override;

  runtime::ScriptMethod mEqual;
  bool mEqualGot = false;
  runtime::ScriptMethod mHashCode;
  bool mHashCodeGot = false;
};

class IComparableAdapterAdaptor final : public ScriptComparable, public ComparisonAdaptorBase {
 public:
  using ComparisonAdaptorBase::ComparisonAdaptorBase;
  MonoObject* Instance() const override { return instance.Get(); }
  std::int32_t CompareTo(MonoObject* other) override;
  bool Equals(MonoObject* x, MonoObject* y);
  std::int32_t GetHashCode(MonoObject* obj);

  runtime::ScriptMethod mCompareTo;
  bool mCompareToGot = false;
  runtime::ScriptMethod mEqual;
  bool mEqualGot = false;
  runtime::ScriptMethod mHashCode;
  bool mHashCodeGot = false;
};

class IComparerAdapterAdaptor final : public ScriptComparer, public ComparisonAdaptorBase {
 public:
  using ComparisonAdaptorBase::ComparisonAdaptorBase;
  MonoObject* Instance() const override { return instance.Get(); }
  std::int32_t Compare(MonoObject* x, MonoObject* y) override;

  runtime::ScriptMethod mCompare;
  bool mCompareGot = false;
};

class EqualityComparerAdapter final : public ComparisonAdapter<EqualityComparerAdapterAdaptor> {
 public:
  using Adaptor = EqualityComparerAdapterAdaptor;
  EqualityComparerAdapter() : ComparisonAdapter("System.Collections.Generic.IEqualityComparer") {}
};

class IComparableAdapter final : public ComparisonAdapter<IComparableAdapterAdaptor> {
 public:
  using Adaptor = IComparableAdapterAdaptor;
  IComparableAdapter() : ComparisonAdapter("System.IComparable") {}
};

class IComparerAdapter final : public ComparisonAdapter<IComparerAdapterAdaptor> {
 public:
  using Adaptor = IComparerAdapterAdaptor;
  IComparerAdapter() : ComparisonAdapter("System.Collections.Generic.IComparer") {}
};

}  // namespace hotshell
