#include "platform/engine/ui/execute_events.h"

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/ui_event_receiver.h"

namespace hotshell::engine {
namespace {

std::vector<UiEventReceiver*> Receivers(const SceneObject* target, EventTriggerType kind) {
  std::vector<UiEventReceiver*> out;
  if (!target || target->isDestroyed() || !target->activeInHierarchy()) return out;
  for (const auto& c : target->components()) {
    if (c->isDestroyed() || !c->enabled()) continue;
    if (auto* r = dynamic_cast<UiEventReceiver*>(c.get()); r && r->Accepts(kind)) out.push_back(r);
  }
  return out;
}

}  // namespace

bool ExecuteEvents::CanHandle(const SceneObject* target, EventTriggerType kind) {
  return !Receivers(target, kind).empty();
}

bool ExecuteEvents::Execute(SceneObject* target, EventTriggerType kind, BaseEventData& data) {
  const std::vector<UiEventReceiver*> receivers = Receivers(target, kind);
  for (UiEventReceiver* r : receivers) {
    data.selectedObject = target;
    try {
      r->OnUiEvent(kind, data);
    } catch (...) {
      Engine::ReportFailure("UI event " + std::to_string(static_cast<int>(kind)) + " on " +
                                target->name(),
                            std::current_exception());
    }
  }
  return !receivers.empty();
}

SceneObject* ExecuteEvents::GetEventHandler(SceneObject* root, EventTriggerType kind) {
  for (SceneObject* o = root; o; o = o->parent()) {
    if (CanHandle(o, kind)) return o;
  }
  return nullptr;
}

SceneObject* ExecuteEvents::ExecuteHierarchy(SceneObject* root, EventTriggerType kind,
                                             BaseEventData& data) {
  SceneObject* handler = GetEventHandler(root, kind);
  if (handler) Execute(handler, kind, data);
  return handler;
}

}  // namespace hotshell::engine
