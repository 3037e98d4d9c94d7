using System.Runtime.CompilerServices;

// The shell's shared constants (the same values the shell itself uses).
public static partial class Global
{
    /// <summary>"No value" for a short.</summary>
    public const short INVALID_SHORT = -1;
    /// <summary>"No value" for a ushort (its largest value).</summary>
    public const ushort INVALID_USHOT = 65535;
    /// <summary>"No value" for an int.</summary>
    public const int INVALID_INT = -1;
    /// <summary>"No value" for a uint (its largest value).</summary>
    public const uint INVALID_UINT = 4294967295;
    /// <summary>"No value" for a long.</summary>
    public const long INVALID_LONG = -1;
    /// <summary>"No value" for a ulong (its largest value).</summary>
    public const ulong INVALID_ULONG = 18446744073709551615;
    /// <summary>"No value" for a float.</summary>
    public const float INVALID_FLOAT = -1.0f;

    /// <summary>Start marker of every TCP frame to and from the game server (0x24824557).</summary>
    public const int SOCKET_FLAG = 612517207;

    /// <summary>The first scene the shell loads; it survives scene loads and holds the host message listener and the UI event system.</summary>
    public const string strPrepareSceneName = "_Prepare";
    /// <summary>The scene that holds the module's root component (<see cref="ClientApp"/>).</summary>
    public const string strStartSceneName = "Start";
    /// <summary>The file name of the asset map file (see <see cref="RAssetMapLoader.Deserialize"/>).</summary>
    public const string strResourceInfo = "resourceinfo";
    /// <summary>The file name of a module's version list on the content server and in the archive.</summary>
    public const string strVersion = "methodversion.xml";
    /// <summary>The directory level that holds a module's versions ("&lt;module&gt;/&lt;client&gt;/method/...").</summary>
    public const string strMethod = "method";
    /// <summary>The file suffix of a script module.</summary>
    public const string strHotFixFileSuffix = ".bytes";

    /// <summary>The build's default module name (<see cref="EditorStringDef.methodName"/>); "" and an error logged when the build has none. Any thread.</summary>
    public static extern string strMethodName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
}

/// <summary>Engine layer numbers and sorting-layer names.</summary>
public static class Layer
{
    /// <summary>The layer number for cameras.</summary>
    public const int Camera = -10;
    /// <summary>The layer of a new scene object.</summary>
    public const int Default = 0;
    /// <summary>The layer of UI widgets (the shell gives it to the canvases it builds).</summary>
    public const int UI = 5;
    /// <summary>The name of the default sorting layer.</summary>
    public const string sortingLayerDefaultName = "Default";
    /// <summary>The name of the UI sorting layer.</summary>
    public const string sortingLayerUIName = "UI";
}

/// <summary>The build's default module name.</summary>
public static class EditorStringDef
{
    /// <summary>The module name the build was configured with; "" when it defines none. Any thread.</summary>
    public static extern string methodName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
}
