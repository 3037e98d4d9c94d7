using System.Runtime.CompilerServices;

/// <summary>
/// The shell's log calls, one file per kind under the data directory's log/ (Log.log,
/// Warning.log, Error.log, Exception.log; rotated past 1 MiB). Calls from script code carry the
/// script call stack in the logged text. Any thread. Informational and warning lines are printed
/// and stored in development builds only; errors and exceptions in every build.
/// </summary>
public static partial class LogUtils
{
    /// <summary>An informational line: the message's text form (development builds).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Log(object message);

    /// <summary>A warning line (development builds).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LogWarning(object message);

    /// <summary>An error line (every build).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LogError(object message);

    /// <summary>An exception record: its type, message and stack (every build).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void LogException(object e);
}
