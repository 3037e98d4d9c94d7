#include "hotfix/bindings/hot_fix_abs_class_bindings.h"

#include <cstdint>
#include <stdexcept>

#include <mono/metadata/object.h>

#include "hotfix/convertors.h"
#include "hotfix/hot_fix_abs_class.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_trigger_type.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_type.h"

namespace hotshell {
namespace {

engine::SceneObject* SceneObjectOf(MonoObject* handle) {
  if (handle == nullptr) throw std::invalid_argument("ListenerEvent: no scene object");
  std::optional<int64_t> id = runtime::GetFieldInteger(handle, "m_Handle");
  engine::Engine* engine = engine::Engine::Current();
  engine::SceneObject* object =
      (id && engine != nullptr) ? engine->FindObjectById(static_cast<uint64_t>(*id)) : nullptr;
  if (object == nullptr) throw std::invalid_argument("ListenerEvent: the scene object is gone");
  return object;
}

void ListenerEvent(MonoObject* go, int32_t eventType, MonoObject* callback) {
  engine::SceneObject* object = SceneObjectOf(go);
  if (eventType < 0 || eventType >= engine::kEventTriggerTypeCount) {
    throw std::invalid_argument("ListenerEvent: no UI event kind " + std::to_string(eventType));
  }
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw std::logic_error("ListenerEvent outside script code");
  auto listener = domain->Convert<UIActionEventDataCallback>(callback);
  HotFixAbsClass::ListenerEvent(object, static_cast<engine::EventTriggerType>(eventType), std::move(listener));
}

}  // namespace

void BindHotFixAbsClass() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&ListenerEvent>("HotFixAbsClass::ListenerEvent"),
  });
}

}  // namespace hotshell
