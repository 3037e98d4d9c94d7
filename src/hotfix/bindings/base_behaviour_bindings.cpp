#include "hotfix/bindings/base_behaviour_bindings.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "hotfix/base_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell {
namespace {

engine::SceneObject* ObjectOrNull(int64_t id) {
  engine::Engine* e = engine::Engine::Current();
  return (e != nullptr && id > 0) ? e->FindObjectById(static_cast<uint64_t>(id)) : nullptr;
}

engine::SceneObject& ObjectOf(int64_t id) {
  engine::SceneObject* o = ObjectOrNull(id);
  if (o == nullptr) throw std::invalid_argument("the scene object is gone");
  return *o;
}

BaseBehaviour& BehaviourOf(int64_t id) {
  auto* b = ObjectOf(id).GetComponent<BaseBehaviour>();
  if (b == nullptr) throw std::invalid_argument("the scene object has no BaseBehaviour");
  return *b;
}

MonoBoolean Has(int64_t id) {
  engine::SceneObject* o = ObjectOrNull(id);
  return o != nullptr && o->GetComponent<BaseBehaviour>() != nullptr;
}

// Adds the component with the record given as parallel arrays (entries: names, object ids; values:
// keys, texts); a null array leaves that list absent.
void Add(int64_t id, MonoString* className, MonoArray* entryNames, MonoArray* entryObjects, MonoArray* keys,
         MonoArray* texts) {
  engine::SceneObject& o = ObjectOf(id);
  auto record = std::make_shared<HotFixedObject>();
  record->hotFixedClassName = runtime::ToUtf8(className);
  if (entryNames != nullptr && entryObjects != nullptr) {
    record->datas.emplace();
    const size_t n = std::min(mono_array_length(entryNames), mono_array_length(entryObjects));
    for (size_t i = 0; i < n; ++i) {
      HotFixedObject::HotFixedData data;
      if (MonoString* name = mono_array_get(entryNames, MonoString*, i)) data.objname = runtime::ToUtf8(name);
      data.o = ObjectOrNull(mono_array_get(entryObjects, int64_t, i));
      record->datas->push_back(data);
    }
  }
  if (keys != nullptr && texts != nullptr) {
    record->values.emplace();
    const size_t n = std::min(mono_array_length(keys), mono_array_length(texts));
    for (size_t i = 0; i < n; ++i) {
      record->values->push_back({runtime::ToUtf8(mono_array_get(keys, MonoString*, i)),
                                 runtime::ToUtf8(mono_array_get(texts, MonoString*, i))});
    }
  }
  o.AddComponent<BaseBehaviour>(std::move(record));
}

// The hosted script object (created first when there is none), or null.
MonoObject* HotFixClass(int64_t id) {
  auto* side = dynamic_cast<runtime::ShellSideObject*>(BehaviourOf(id).HotFixClass());
  return side != nullptr ? side->Instance() : nullptr;
}

void Init(int64_t id) { BehaviourOf(id).Init(); }

}  // namespace

void BindBaseBehaviour() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&Has>("BaseBehaviour::Has"),
      runtime::Bind<&Add>("BaseBehaviour::Add"),
      runtime::Bind<&HotFixClass>("BaseBehaviour::GetHotFixClass"),
      runtime::Bind<&Init>("BaseBehaviour::InitBehaviour"),
  });
}

}  // namespace hotshell
