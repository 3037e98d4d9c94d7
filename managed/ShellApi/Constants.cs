using System.Runtime.CompilerServices;

// The shell's shared constants (the same values the shell itself uses).
public static partial class Global
{
    // Markers for "no value" in script code.
    public const short INVALID_SHORT = -1;
    public const ushort INVALID_USHOT = 65535;
    public const int INVALID_INT = -1;
    public const uint INVALID_UINT = 4294967295;
    public const long INVALID_LONG = -1;
    public const ulong INVALID_ULONG = 18446744073709551615;
    public const float INVALID_FLOAT = -1.0f;

    // Start marker of every TCP frame (0x24824557).
    public const int SOCKET_FLAG = 612517207;

    public const string strPrepareSceneName = "_Prepare";
    public const string strStartSceneName = "Start";
    public const string strResourceInfo = "resourceinfo";
    public const string strVersion = "methodversion.xml";
    public const string strMethod = "method";
    public const string strHotFixFileSuffix = ".bytes";

    // The build's default module name (EditorStringDef.methodName); "" and an error line when
    // the build has none.
    public static extern string strMethodName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
}

// Engine layer numbers and sorting-layer names.
public static class Layer
{
    public const int Camera = -10;
    public const int Default = 0;
    public const int UI = 5;
    public const string sortingLayerDefaultName = "Default";
    public const string sortingLayerUIName = "UI";
}

// The build's default module name.
public static class EditorStringDef
{
    public static extern string methodName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
}
