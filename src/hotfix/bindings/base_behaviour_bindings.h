// Call bindings of BaseBehaviour (managed/ShellApi/BaseBehaviour.cs): script code adds the
// component that hosts a script class to a scene object, reads the hosted class and runs its
// creation step. The component's record is built from the script HotFixedObject (class name,
// entries with their names and scene objects, key/value strings).
// Thread: main thread. Failures: a scene object that is gone raises ArgumentException; what the
// creation step raises (no such class, a class of another base) reaches the calling script code.
#pragma once

namespace hotshell {

void BindBaseBehaviour();

}  // namespace hotshell
