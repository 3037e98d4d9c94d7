// UiEventReceiver: implemented by components that take UI events (event triggers, buttons,
// scroll views). The pointer event system calls OnUiEvent on every enabled receiver of the target
// object for each event of a kind the receiver Accepts. Main thread.
#pragma once

#include "platform/engine/event_data.h"
#include "platform/engine/event_trigger_type.h"

namespace hotshell::engine {

class UiEventReceiver {
 public:
  virtual ~UiEventReceiver() = default;
  virtual bool Accepts(EventTriggerType kind) const = 0;
  virtual void OnUiEvent(EventTriggerType kind, BaseEventData& data) = 0;
};

}  // namespace hotshell::engine
