using System.Runtime.CompilerServices;

// The client version: the configured version of the current module; null when none is set.
public static partial class ClientVersion
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetClientVersion();
}
