using System.Collections;
using System.Runtime.CompilerServices;

// The host of the script module. One per process; script code reaches it through Singleton.
public sealed partial class MethodManager : ShellHandle
{
    private static MethodManager s_Instance;
    private static NetWorkManager s_NetWorkManager;

    private MethodManager()
    {
    }

    // The shell's instance; null when the shell has none.
    public static MethodManager Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new MethodManager();
            return s_Instance;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern string GetMethodName();

    // The HTTP message layer while a script domain exists; null otherwise.
    public NetWorkManager GetNetWrokManager()
    {
        if (!HasNetWorkManager()) return null;
        if (s_NetWorkManager == null) s_NetWorkManager = new NetWorkManager();
        return s_NetWorkManager;
    }

    // Starts the enumerator as a routine on the root component; advanced once per frame. A
    // yielded WaitForSeconds waits that many seconds of game time; anything else one frame.
    public Coroutine DoCoroutine(IEnumerator coroutine)
    {
        Coroutine routine = new Coroutine();
        routine.m_Handle = StartCoroutine(coroutine);
        return routine;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Clear();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void OnExitMethod();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern bool HasNetWorkManager();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern long StartCoroutine(IEnumerator coroutine);
}

// Yielded by a routine: the next step runs after this many seconds of game time.
public sealed class WaitForSeconds
{
    public readonly float m_Seconds;

    public WaitForSeconds(float seconds)
    {
        m_Seconds = seconds;
    }
}
