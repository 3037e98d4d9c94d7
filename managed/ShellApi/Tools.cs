using System.Runtime.CompilerServices;

// Shell helpers that script code calls directly.
public static partial class Tools
{
    // The engine's current time scale.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float GetTimeScale();

    // A random 64-bit identifier from the shell's one random generator.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern ulong GetGuidUI64();

    // The target platform's name, a level of the module's download path ("Android").
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetPlatformDefines();

    // The lower-case hexadecimal MD5 digest of the text's ASCII bytes (other characters count as "?").
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetStringMd5(string stringMessage);
}
