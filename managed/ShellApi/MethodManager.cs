using System.Collections;
using System.Runtime.CompilerServices;

// The host of the script module. One per process; script code reaches it through Singleton.
public sealed partial class MethodManager : ShellHandle
{
    private static MethodManager s_Instance;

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
    private static extern bool HasInstance();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern string GetMethodName();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern NetWorkManager GetNetWrokManager();

    // Starts the enumerator as a routine on the root component; advanced once per frame.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Coroutine DoCoroutine(IEnumerator coroutine);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Clear();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void OnExitMethod();
}
