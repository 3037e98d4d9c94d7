// ExecuteEvents: delivery of one UI event to the receivers of an object, and the search up the
// parent chain for the object that handles a kind of event.
//
// A receiver is a live, enabled component implementing UiEventReceiver that Accepts the kind.
// Thread: main thread. Failures: a receiver that throws is reported on the engine console and the
// other receivers still run.
#pragma once

#include "platform/engine/event_data.h"
#include "platform/engine/event_trigger_type.h"

namespace hotshell::engine {

class SceneObject;

struct ExecuteEvents {
  // Delivers to every receiver on `target` (not its parents); true when one took it.
  static bool Execute(SceneObject* target, EventTriggerType kind, BaseEventData& data);
  // The first of `root` and its ancestors with a receiver for `kind`, or null.
  static SceneObject* GetEventHandler(SceneObject* root, EventTriggerType kind);
  // Execute on GetEventHandler(root, kind); returns that object, or null.
  static SceneObject* ExecuteHierarchy(SceneObject* root, EventTriggerType kind, BaseEventData& data);
  static bool CanHandle(const SceneObject* target, EventTriggerType kind);
};

}  // namespace hotshell::engine
