// Internal calls of the managed HotFixAbsClass: ListenerEvent(go, eventType, callback), which
// attaches a script UI action to the UI events of one kind on a scene object (through the event
// trigger of that object, see HotFixAbsClass::ListenerEvent). Script code passes its function as
// a UIAction<UIEventData>; convertor C13 makes the listener. A null or dead scene object, or an
// event kind out of range, is an ArgumentException in script code.
// Register once, on the main thread, before a module that uses them loads.
#pragma once

namespace hotshell {

void BindHotFixAbsClass();

}  // namespace hotshell
