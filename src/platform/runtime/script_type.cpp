#include "platform/runtime/script_type.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/reflection.h>

#include "platform/runtime/marshal.h"
#include "platform/runtime/method_thunk.h"

namespace hotshell::runtime {

std::string ScriptMethod::Name() const { return method_ ? mono_method_get_name(method_) : ""; }

std::string ScriptMethod::FullName() const {
  if (!method_) return {};
  char* name = mono_method_full_name(method_, 1);
  std::string out(name);
  mono_free(name);
  return out;
}

int ScriptMethod::ParamCount() const {
  return method_ ? static_cast<int>(mono_signature_get_param_count(mono_method_signature(method_))) : 0;
}

bool ScriptMethod::IsStatic() const {
  return method_ && (mono_method_get_flags(method_, nullptr) & MONO_METHOD_ATTR_STATIC) != 0;
}

bool ScriptMethod::IsVirtual() const {
  return method_ && (mono_method_get_flags(method_, nullptr) & MONO_METHOD_ATTR_VIRTUAL) != 0;
}

MonoClass* ScriptMethod::DeclaringClass() const { return method_ ? mono_method_get_class(method_) : nullptr; }

std::string TypeFullName(MonoType* type) {
  char* name = type != nullptr ? mono_type_get_name(type) : nullptr;
  if (name == nullptr) return {};
  std::string out(name);
  mono_free(name);
  return out;
}

std::string ScriptType::FullName() const { return klass_ ? TypeFullName(mono_class_get_type(klass_)) : std::string(); }

ScriptType ScriptType::Parent() const { return ScriptType(klass_ ? mono_class_get_parent(klass_) : nullptr); }

bool ScriptType::IsAbstract() const {
  return klass_ && (mono_class_get_flags(klass_) & MONO_TYPE_ATTR_ABSTRACT) != 0;
}

bool ScriptType::IsInterface() const {
  return klass_ && (mono_class_get_flags(klass_) & MONO_TYPE_ATTR_INTERFACE) != 0;
}

bool ScriptType::IsValueType() const { return klass_ && mono_class_is_valuetype(klass_); }

bool ScriptType::IsAssignableTo(ScriptType other) const {
  if (!klass_ || !other.klass_) return false;
  return klass_ == other.klass_ || mono_class_is_subclass_of(klass_, other.klass_, /*check_interfaces=*/1);
}

ScriptMethod ScriptType::FindMethod(std::string_view name, int param_count) const {
  std::string n(name);
  for (MonoClass* k = klass_; k != nullptr; k = mono_class_get_parent(k)) {
    // Scan this class's own methods: the lookup by name of the runtime may stop at the first
    // class that has the name with another parameter count.
    void* iter = nullptr;
    while (MonoMethod* m = mono_class_get_methods(k, &iter)) {
      if (n == mono_method_get_name(m) &&
          static_cast<int>(mono_signature_get_param_count(mono_method_signature(m))) == param_count) {
        return ScriptMethod(m);
      }
    }
  }
  return {};
}

std::vector<ScriptObject> ScriptType::CustomAttributes() const {
  std::vector<ScriptObject> out;
  if (!klass_) return out;
  MonoCustomAttrInfo* info = mono_custom_attrs_from_class(klass_);
  if (!info) return out;
  mono_custom_attrs_free(info);
  // Constructed through the reflection call MemberInfo.GetCustomAttributes(false) (the class's own
  // attributes, as the runtime's attribute table lists them): the embedding call that constructs
  // them aborts the process when an attribute constructor throws, the reflection call hands the
  // exception back.
  MonoClass* member_info = mono_class_from_name(mono_get_corlib(), "System.Reflection", "MemberInfo");
  MonoMethod* get = member_info ? mono_class_get_method_from_name(member_info, "GetCustomAttributes", 1) : nullptr;
  if (!get) throw ScriptError(ScriptErrorKind::kMissingMember, "no MemberInfo.GetCustomAttributes(bool)");
  MonoObject* type_object =
      reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass_)));
  MonoBoolean inherit = 0;
  void* args[1] = {&inherit};
  MonoObject* exc = nullptr;
  MonoArray* attrs = nullptr;
  {
    ScriptCallScope call;
    attrs = reinterpret_cast<MonoArray*>(
        mono_runtime_invoke(mono_object_get_virtual_method(type_object, get), type_object, args, &exc));
  }
  if (exc) ThrowScriptException(exc);
  if (!attrs) return out;
  size_t n = mono_array_length(attrs);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.emplace_back(mono_array_get(attrs, MonoObject*, i));
  return out;
}

std::optional<ScriptObject> ScriptType::FindCustomAttribute(std::string_view attribute_full_name) const {
  for (ScriptObject& attr : CustomAttributes()) {
    for (ScriptType t = TypeOf(attr.Get()); t; t = t.Parent()) {
      if (t.FullName() == attribute_full_name) return std::move(attr);
    }
  }
  return std::nullopt;
}

ScriptType TypeOf(MonoObject* obj) { return ScriptType(obj ? mono_object_get_class(obj) : nullptr); }

namespace {

MonoClassField* FindField(MonoClass* klass, std::string_view name) {
  std::string plain(name);
  std::string backing = "<" + plain + ">k__BackingField";
  for (MonoClass* k = klass; k != nullptr; k = mono_class_get_parent(k)) {
    if (MonoClassField* f = mono_class_get_field_from_name(k, plain.c_str())) return f;
    if (MonoClassField* f = mono_class_get_field_from_name(k, backing.c_str())) return f;
  }
  return nullptr;
}

}  // namespace

MonoObject* GetFieldObject(MonoObject* obj, std::string_view field_name) {
  if (!obj) return nullptr;
  MonoClassField* field = FindField(mono_object_get_class(obj), field_name);
  if (!field) return nullptr;
  return mono_field_get_value_object(mono_object_get_domain(obj), field, obj);
}

std::optional<std::string> GetFieldString(MonoObject* obj, std::string_view field_name) {
  MonoObject* v = GetFieldObject(obj, field_name);
  if (!v || mono_object_get_class(v) != mono_get_string_class()) return std::nullopt;
  return ToUtf8(reinterpret_cast<MonoString*>(v));
}

std::optional<int64_t> GetFieldInteger(MonoObject* obj, std::string_view field_name) {
  MonoObject* v = GetFieldObject(obj, field_name);
  if (!v) return std::nullopt;
  MonoClass* k = mono_object_get_class(v);
  if (!mono_class_is_valuetype(k)) return std::nullopt;
  if (mono_class_is_enum(k)) k = mono_class_from_mono_type(mono_class_enum_basetype(k));
  void* p = mono_object_unbox(v);
  if (k == mono_get_int32_class()) return *static_cast<int32_t*>(p);
  if (k == mono_get_int64_class()) return *static_cast<int64_t*>(p);
  if (k == mono_get_int16_class()) return *static_cast<int16_t*>(p);
  if (k == mono_get_byte_class()) return *static_cast<uint8_t*>(p);
  if (k == mono_get_uint32_class()) return *static_cast<uint32_t*>(p);
  if (k == mono_get_uint16_class()) return *static_cast<uint16_t*>(p);
  if (k == mono_get_sbyte_class()) return *static_cast<int8_t*>(p);
  return std::nullopt;
}

std::optional<bool> GetFieldBool(MonoObject* obj, std::string_view field_name) {
  MonoObject* v = GetFieldObject(obj, field_name);
  if (!v || mono_object_get_class(v) != mono_get_boolean_class()) return std::nullopt;
  return *static_cast<MonoBoolean*>(mono_object_unbox(v)) != 0;
}

std::optional<std::string> GetFieldTypeName(MonoObject* obj, std::string_view field_name) {
  MonoObject* v = GetFieldObject(obj, field_name);
  if (!v) return std::nullopt;
  ScriptType t = TypeOf(v);
  bool is_type = false;
  for (ScriptType p = t; p; p = p.Parent()) {
    if (p.FullName() == "System.Type") is_type = true;
  }
  if (!is_type) return std::nullopt;
  return TypeFullName(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(v)));
}

}  // namespace hotshell::runtime
