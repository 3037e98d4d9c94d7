using System.Collections;
using System.Runtime.CompilerServices;

/// <summary>
/// The host of the script module: the loaded module's name, its HTTP messages, its routines and
/// its end. One per process; script code reaches it through <see cref="Singleton"/>. Main thread only.
/// </summary>
public sealed partial class MethodManager : ShellHandle
{
    private static MethodManager s_Instance;
    private static NetWorkManager s_NetWorkManager;

    private MethodManager()
    {
    }

    /// <summary>The shell's instance; null when the shell has none.</summary>
    public static MethodManager Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new MethodManager();
            return s_Instance;
        }
    }

    /// <summary>The name of the loaded module ("" after <see cref="Clear"/>).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern string GetMethodName();

    /// <summary>The HTTP message layer while a script domain exists; null otherwise.</summary>
    public NetWorkManager GetNetWrokManager()
    {
        if (!HasNetWorkManager()) return null;
        if (s_NetWorkManager == null) s_NetWorkManager = new NetWorkManager();
        return s_NetWorkManager;
    }

    /// <summary>
    /// Starts the enumerator as a routine on the root component, advanced once per frame on the
    /// main thread: a yielded <see cref="WaitForSeconds"/> waits that many seconds of game time,
    /// anything else one frame. The routine ends with the root component. An exception thrown by
    /// the routine ends it and is logged. Throws when there is no root component.
    /// </summary>
    public Coroutine DoCoroutine(IEnumerator coroutine)
    {
        Coroutine routine = new Coroutine();
        routine.m_Handle = StartCoroutine(coroutine);
        return routine;
    }

    /// <summary>Forgets the loaded module's name and version and its HTTP message declarations, and collects garbage.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Clear();

    /// <summary>
    /// Ends the module: <see cref="Clear"/>, cancels every tween, and destroys the host-message
    /// dispatcher's and the root component's scene objects at the end of the frame (the root class
    /// gets OnDestory). The player ends its run after such an exit.
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void OnExitMethod();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern bool HasNetWorkManager();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern long StartCoroutine(IEnumerator coroutine);
}

/// <summary>Yielded by a routine: the next step runs after this many seconds of game time.</summary>
public sealed class WaitForSeconds
{
    /// <summary>The wait in seconds of game time (scaled by the time scale).</summary>
    public readonly float m_Seconds;

    /// <summary>A wait of <paramref name="seconds"/> seconds of game time.</summary>
    public WaitForSeconds(float seconds)
    {
        m_Seconds = seconds;
    }
}
