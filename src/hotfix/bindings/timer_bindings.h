// Call bindings of TimerManager and TimeLine (managed/ShellApi/Timers.cs).
//
// A script TimeLine object holds its native line through a handle box (m_Handle) that its
// finalizer releases. While a line is registered it reaches script code as one script object per
// domain (register, GetTimerLine, its callbacks), so script code can compare lines by reference;
// the domain's object table keeps that object, and the script callbacks, with no GC handle per
// line, so registering costs the same beside 100,000 lines as beside none. Once the line has left
// the manager the table lets the object go; a callback that a call on a held object makes (Reset,
// CallbackInterval) still gets that object. RemoveCallback finds the one added with an equal
// script delegate.
// Thread: main thread. The script finalizer thread releases a box by handing it to the main loop.
// Failures: a released handle raises ArgumentException in script code; a callback's exception is
// logged by the line (see TimeLine).
#pragma once

namespace hotshell {

void BindTimerManager();
void BindTimeLine();

}  // namespace hotshell
