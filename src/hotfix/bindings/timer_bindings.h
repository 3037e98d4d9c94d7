// Call bindings of TimerManager and TimeLine (managed/ShellApi/Timers.cs).
//
// A script TimeLine object holds its native line through a handle box (m_Handle) that its
// finalizer releases. A line reaches script code as one script object per line and domain while
// that object lives, so script code can compare lines by reference. Script callbacks are called
// with that object; RemoveCallback finds the one added with an equal script delegate.
// Thread: main thread. The script finalizer thread releases a box by handing it to the main loop.
// Failures: a released handle raises ArgumentException in script code; a callback's exception is
// logged by the line (see TimeLine).
#pragma once

namespace hotshell {

void BindTimerManager();
void BindTimeLine();

}  // namespace hotshell
