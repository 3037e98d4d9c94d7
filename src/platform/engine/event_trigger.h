// EventTrigger: a component holding entries of UI event kinds with their listeners.
//
// Each entry names one event kind and holds listeners in the order they were added; an event of
// that kind calls the listeners of every entry of that kind, entries in list order. The entry
// list is public: callers find, append and edit entries (HotFixAbsClass.ListenerEvent does).
// A listener that throws is reported on the engine console and the remaining listeners still run.
// Listeners added during an event run from the next event on. Owned by its object; main thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ui_event_receiver.h"

namespace hotshell::engine {

class EventTrigger : public Component, public UiEventReceiver {
 public:
  using Listener = std::function<void(BaseEventData&)>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    std::vector<Listener> callback;
  };

  std::string TypeName() const override { return "EventTrigger"; }

  std::vector<Entry>& triggers() { return triggers_; }
  // The first entry of `kind`, or null.
  Entry* FindEntry(EventTriggerType kind);

  bool Accepts(EventTriggerType kind) const override;
  void OnUiEvent(EventTriggerType kind, BaseEventData& data) override;

 private:
  std::vector<Entry> triggers_;
};

}  // namespace hotshell::engine
