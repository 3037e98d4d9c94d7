using System.Runtime.CompilerServices;

// The shell's log calls. Calls from script code carry the script call stack in the logged text.
public static partial class LogUtils
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Log(object message);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LogWarning(object message);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LogError(object message);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LogException(object e);
}
