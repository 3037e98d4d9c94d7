#include "hotfix/script_value_marshal.h"

#include <mono/metadata/class.h>

#include "hotfix/hot_fix_abs_class.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"

namespace hotshell {

using runtime::ScriptError;
using runtime::ScriptErrorKind;

MonoClassField* RequireField(MonoClass* klass, const char* name) {
  for (MonoClass* k = klass; k != nullptr; k = mono_class_get_parent(k)) {
    if (MonoClassField* field = mono_class_get_field_from_name(k, name)) return field;
  }
  throw ScriptError(ScriptErrorKind::kMissingMember,
                    std::string(mono_class_get_name(klass)) + " has no field " + name);
}

MonoClass* RequireClass(runtime::ScriptDomain& domain, std::string_view name) {
  runtime::ScriptType type = domain.FindType(name);
  if (!type) throw ScriptError(ScriptErrorKind::kMissingMember, "no script type " + std::string(name));
  return type.Raw();
}

MonoVTable* RequireTable(runtime::ScriptDomain& domain, MonoClass* klass) {
  MonoVTable* table = mono_class_vtable(domain.Raw(), klass);
  if (table == nullptr) {
    throw ScriptError(ScriptErrorKind::kGeneric, std::string("no runtime table for ") + mono_class_get_name(klass));
  }
  return table;
}

MonoObject* CheckedNew(MonoObject* obj) {
  if (obj == nullptr) throw ScriptError(ScriptErrorKind::kGeneric, "out of script memory");
  return obj;
}

namespace {

// Stores a value-type field from its bytes, or a reference field from the object itself.
void SetField(MonoObject* obj, const char* name, void* value) {
  mono_field_set_value(obj, RequireField(mono_object_get_class(obj), name), value);
}

// The element class of an array field (HotFixedObject.datas -> HotFixedData).
MonoClass* ElementClassOf(MonoClass* owner, const char* array_field) {
  MonoType* type = mono_field_get_type(RequireField(owner, array_field));
  return mono_class_get_element_class(mono_class_from_mono_type(type));
}

MonoObject* NewObject(runtime::ScriptDomain& domain, MonoClass* klass) {
  return CheckedNew(mono_object_new(domain.Raw(), klass));
}

void SetString(MonoObject* obj, const char* name, const std::string& text) {
  SetField(obj, name, runtime::NewString(text));
}

}  // namespace

MonoObject* NewShellHandle(runtime::ScriptDomain& domain, std::string_view class_name, std::int64_t identity) {
  runtime::DomainScope scope(domain.Raw());
  MonoObject* obj = NewObject(domain, RequireClass(domain, class_name));
  SetField(obj, "m_Handle", &identity);
  return obj;
}

MonoObject* NewScriptHttpRequest(runtime::ScriptDomain& domain, const http::HttpRequest& request) {
  return NewShellHandle(domain, "HTTPRequest", static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&request)));
}

MonoObject* NewScriptHotFixedObject(runtime::ScriptDomain& domain, const HotFixedObject& record) {
  runtime::DomainScope scope(domain.Raw());
  MonoClass* object_class = RequireClass(domain, "HotFixedObject");
  MonoObject* obj = NewObject(domain, object_class);
  SetString(obj, "hotFixedClassName", record.hotFixedClassName);
  if (record.datas) {
    MonoClass* data_class = ElementClassOf(object_class, "datas");
    MonoArray* array = mono_array_new(domain.Raw(), data_class, record.datas->size());
    for (size_t i = 0; i < record.datas->size(); ++i) {
      const HotFixedObject::HotFixedData& data = (*record.datas)[i];
      MonoObject* entry = NewObject(domain, data_class);
      if (data.objname) SetString(entry, "objname", *data.objname);
      if (data.o) SetField(entry, "o", NewShellHandle(domain, "SceneObject", static_cast<std::int64_t>(data.o->id())));
      if (data.compoent) {
        const auto address = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(data.compoent));
        SetField(entry, "compoent", NewShellHandle(domain, "Component", address));
      }
      mono_array_setref(array, i, entry);
    }
    SetField(obj, "datas", array);
  }
  if (record.values) {
    MonoClass* value_class = ElementClassOf(object_class, "values");
    MonoArray* array = mono_array_new(domain.Raw(), value_class, record.values->size());
    for (size_t i = 0; i < record.values->size(); ++i) {
      MonoObject* entry = NewObject(domain, value_class);
      SetString(entry, "strKey", (*record.values)[i].strKey);
      SetString(entry, "strValue", (*record.values)[i].strValue);
      mono_array_setref(array, i, entry);
    }
    SetField(obj, "values", array);
  }
  return obj;
}

MonoObject* NewScriptEventData(const engine::BaseEventData& data) {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) {
    throw ScriptError(ScriptErrorKind::kInvalidOperation, "UI event data needs a running script domain");
  }
  MonoObject* obj = NewObject(*domain, RequireClass(*domain, "UIEventData"));
  if (const auto* pointer = dynamic_cast<const engine::PointerEventData*>(&data)) {
    engine::Vector2 position = pointer->position;
    engine::Vector2 delta = pointer->delta;
    std::int32_t button = static_cast<std::int32_t>(pointer->button);
    std::int32_t clicks = pointer->clickCount;
    SetField(obj, "position", &position);
    SetField(obj, "delta", &delta);
    SetField(obj, "button", &button);
    SetField(obj, "clickCount", &clicks);
  }
  return obj;
}

}  // namespace hotshell
