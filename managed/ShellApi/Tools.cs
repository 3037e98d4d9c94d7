using System.Runtime.CompilerServices;

/// <summary>Shell helpers that script code calls directly.</summary>
public static partial class Tools
{
    /// <summary>The engine's current time scale (1 is real time, 0 paused).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float GetTimeScale();

    /// <summary>A random 64-bit identifier from the shell's one random generator.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern ulong GetGuidUI64();

    /// <summary>The target platform's name, a level of the module's download path ("Android").</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetPlatformDefines();

    /// <summary>The lower-case hexadecimal MD5 digest of the text's ASCII bytes (other characters count as "?").</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetStringMd5(string stringMessage);
}
