using System.Runtime.CompilerServices;

/// <summary>The client version of the current module, from the game configuration (Config/game.xml).</summary>
public static partial class ClientVersion
{
    /// <summary>The configured client version of the current module; null when none is set.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetClientVersion();
}
