// Call bindings of the UI widgets (managed/ShellApi/UI.cs): UIButtonExtension with its six
// listener lists, RadusImage's fractions and CircleImage's FillPercent.
//
// A script widget stands for the first widget of its kind on a scene object and carries the
// object's identity; each call looks the object up in the current engine, so a widget whose
// object is gone raises ArgumentException in script code instead of touching freed memory.
// Script listeners reach the button through the UI-action delegate kind (C7).
// Thread: main thread. Failures: as above; a listener's exception reaches whoever invoked the
// event (the event system reports it on the engine console).
#pragma once

namespace hotshell {

void BindUI();

}  // namespace hotshell
