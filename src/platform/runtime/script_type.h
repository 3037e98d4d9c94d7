// ScriptType and ScriptMethod: views of a class and a method loaded in one ScriptDomain.
//
// Both are small non-owning values. They dangle once their domain is unloaded: look them up again
// in each new domain and never keep them beyond the domain (holders of a ScriptDomain shared_ptr
// may keep them as long as they hold it).
//
// Thread: main thread. Lookups never throw; an absent result is a null view.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/runtime/script_object.h"

namespace hotshell::runtime {

class ScriptMethod {
 public:
  ScriptMethod() = default;
  explicit ScriptMethod(MonoMethod* method) : method_(method) {}

  MonoMethod* Raw() const { return method_; }
  explicit operator bool() const { return method_ != nullptr; }
  bool operator==(const ScriptMethod& other) const { return method_ == other.method_; }

  std::string Name() const;
  // "Ns.Class:Method (int,string)".
  std::string FullName() const;
  int ParamCount() const;
  bool IsStatic() const;
  bool IsVirtual() const;
  MonoClass* DeclaringClass() const;

 private:
  MonoMethod* method_ = nullptr;
};

class ScriptType {
 public:
  ScriptType() = default;
  explicit ScriptType(MonoClass* klass) : klass_(klass) {}

  MonoClass* Raw() const { return klass_; }
  explicit operator bool() const { return klass_ != nullptr; }
  bool operator==(const ScriptType& other) const { return klass_ == other.klass_; }

  // "Ns.Outer/Inner"; generic instances as "Ns.List<System.Int32>", arrays as "System.Byte[]".
  std::string FullName() const;
  ScriptType Parent() const;
  bool IsAbstract() const;
  bool IsInterface() const;
  bool IsValueType() const;
  // True when this is other, derives from it, or implements it (other an interface).
  bool IsAssignableTo(ScriptType other) const;

  // Method by name and parameter count, searching this class then its parents; null when none.
  ScriptMethod FindMethod(std::string_view name, int param_count) const;

  // Custom attributes of the class, constructed (each runs its constructor). Empty when none.
  // Throws ScriptException when an attribute constructor throws.
  std::vector<ScriptObject> CustomAttributes() const;
  // The first custom attribute whose class is, or derives from, the named class.
  std::optional<ScriptObject> FindCustomAttribute(std::string_view attribute_full_name) const;

 private:
  MonoClass* klass_ = nullptr;
};

// The full name of a runtime type ("System.Int32", "X<A>"); "" for null.
std::string TypeFullName(MonoType* type);

// Reads of one managed object (main thread). Field lookups search the object's class and its
// parents; for auto-properties pass the property name: "<Name>k__BackingField" is tried too.
ScriptType TypeOf(MonoObject* obj);
// The field's value, boxed when it is a value type; null when the field is absent or null.
MonoObject* GetFieldObject(MonoObject* obj, std::string_view field_name);
// Typed reads: std::nullopt when the field is absent or has another type.
std::optional<std::string> GetFieldString(MonoObject* obj, std::string_view field_name);
std::optional<int64_t> GetFieldInteger(MonoObject* obj, std::string_view field_name);
std::optional<bool> GetFieldBool(MonoObject* obj, std::string_view field_name);
// A System.Type field: the full name of the type it names.
std::optional<std::string> GetFieldTypeName(MonoObject* obj, std::string_view field_name);

}  // namespace hotshell::runtime
