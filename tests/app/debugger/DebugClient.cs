using System;
using System.Net;
using Mono.Debugger.Soft;

// A soft-debugger client: attaches to 127.0.0.1:PORT, sets a breakpoint at FILE:LINE, waits for
// it to be hit, prints "hit <file>:<line> <local>=<value>" and detaches.
// Usage: mono debug_client.exe PORT FILE LINE LOCAL
class DebugClient
{
    static int Main(string[] args)
    {
        int port = int.Parse(args[0]);
        string file = args[1];
        int line = int.Parse(args[2]);
        string local = args[3];
        VirtualMachine vm = VirtualMachineManager.Connect(new IPEndPoint(IPAddress.Loopback, port));
        Location target = null;
        foreach (TypeMirror type in vm.GetTypesForSourceFile(file, false))
        {
            foreach (MethodMirror method in type.GetMethods())
            {
                foreach (Location location in method.Locations)
                {
                    if (target == null && location.LineNumber == line) target = location;
                }
            }
        }
        if (target == null)
        {
            Console.WriteLine("no code at " + file + ":" + line);
            vm.Detach();
            return 1;
        }
        BreakpointEventRequest request = vm.CreateBreakpointRequest(target);
        request.Enable();
        while (true)
        {
            EventSet set = vm.GetNextEventSet();
            foreach (Event e in set.Events)
            {
                BreakpointEvent hit = e as BreakpointEvent;
                if (hit == null) continue;
                StackFrame frame = hit.Thread.GetFrames()[0];
                Value value = frame.GetValue(frame.Method.GetLocal(local));
                PrimitiveValue primitive = value as PrimitiveValue;
                Console.WriteLine("hit " + System.IO.Path.GetFileName(frame.FileName) + ":" + frame.LineNumber + " " +
                                  local + "=" + (primitive != null ? primitive.Value : value));
                request.Disable();
                vm.Detach();
                return 0;
            }
            if (set.SuspendPolicy != SuspendPolicy.None) vm.Resume();
        }
    }
}
