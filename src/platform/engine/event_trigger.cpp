#include "platform/engine/event_trigger.h"

#include "platform/engine/engine.h"

namespace hotshell::engine {

EventTrigger::Entry* EventTrigger::FindEntry(EventTriggerType kind) {
  for (auto& e : triggers_) {
    if (e.eventID == kind) return &e;
  }
  return nullptr;
}

bool EventTrigger::Accepts(EventTriggerType kind) const {
  for (const auto& e : triggers_) {
    if (e.eventID == kind) return true;
  }
  return false;
}

void EventTrigger::OnUiEvent(EventTriggerType kind, BaseEventData& data) {
  // A copy: listeners may edit the entry list while the event runs.
  std::vector<Listener> listeners;
  for (const auto& e : triggers_) {
    if (e.eventID != kind) continue;
    listeners.insert(listeners.end(), e.callback.begin(), e.callback.end());
  }
  for (auto& listener : listeners) {
    if (!listener) continue;
    try {
      listener(data);
    } catch (...) {
      Engine::ReportFailure("EventTrigger listener", std::current_exception());
    }
  }
}

}  // namespace hotshell::engine
