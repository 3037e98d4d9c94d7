using System.Runtime.CompilerServices;

/// <summary>The calls from the shell to the host activity (the app that runs the game).</summary>
public static partial class NativeInterface
{
    /// <summary>
    /// Calls the host function <paramref name="funNmae"/>: builds
    /// "unity://method/&lt;funNmae&gt;?methodName==&lt;methodName&gt;[&amp;&amp;key==value...]" from the
    /// pairs of <paramref name="args"/> (only when it has an even length of at least 2; values in
    /// their own text form) and returns the host's answer ("" when there is none or the call
    /// failed; failures are logged). Main thread.
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string CallClientFunc(string funNmae, string methodName, object[] args);
}
