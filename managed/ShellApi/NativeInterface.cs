using System.Runtime.CompilerServices;

// The one call from the shell to the host activity: builds
// "unity://method/<funNmae>?methodName==<methodName>[&&key==value...]" from the pairs of args
// (only when args has an even length of at least 2) and returns the host's answer ("" when there
// is none or the call failed; failures are logged by the shell).
public static partial class NativeInterface
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string CallClientFunc(string funNmae, string methodName, object[] args);
}
