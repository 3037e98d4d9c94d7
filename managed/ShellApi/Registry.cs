using System.Runtime.CompilerServices;

/// <summary>
/// The manager registry: one per process. Its getters are the managers' own Singleton properties;
/// before <see cref="Init"/> every one is null except the asset map. Main thread.
/// </summary>
public sealed class SingleManager
{
    private static readonly SingleManager s_Instance = new SingleManager();

    private SingleManager()
    {
    }

    /// <summary>The process's registry.</summary>
    public static SingleManager Singleton { get { return s_Instance; } }

    /// <summary>Creates the managers that are missing (module, download, configuration, asset map, timers, game server connection); run again, keeps them and only empties the download table and the timers.</summary>
    public void Init() { InitManagers(); }

    /// <summary>The module manager (<see cref="MethodManager.Singleton"/>).</summary>
    public MethodManager GetMethodManager() { return MethodManager.Singleton; }
    /// <summary>The download manager (<see cref="DownLoadManager.Singleton"/>).</summary>
    public DownLoadManager GetDownLoadManager() { return DownLoadManager.Singleton; }
    /// <summary>The packaged configuration (<see cref="GameConfig.Singleton"/>).</summary>
    public GameConfig GetGameConfig() { return GameConfig.Singleton; }
    /// <summary>The timer manager (<see cref="TimerManager.Singleton"/>).</summary>
    public TimerManager GetTimeManager() { return TimerManager.Singleton; }
    /// <summary>The game server connection (<see cref="SocketClient.Singleton"/>).</summary>
    public SocketClient GetSocketClient() { return SocketClient.Singleton; }
    /// <summary>The asset map (<see cref="RAssetMap.Singleton"/>), there also before Init.</summary>
    public RAssetMap GetRAssetMap() { return RAssetMap.Singleton; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void InitManagers();
}

/// <summary>
/// The packaged configuration (Config/game.xml): the configured version of a module, the first entry
/// of its "methods" element whose "name" equals the module name. Main thread only. Its instance
/// members throw InvalidOperationException before <see cref="SingleManager.Init"/>.
/// </summary>
public sealed class GameConfig
{
    private static GameConfig s_Instance;

    private GameConfig()
    {
    }

    /// <summary>The registry's configuration, or null before SingleManager.Init.</summary>
    public static GameConfig Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new GameConfig();
            return s_Instance;
        }
    }

    /// <summary>The path of Config/game.xml in the packaged data, formed anew on each read.</summary>
    public static extern string GameConfigFile { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    /// <summary>The configured version of the current module; null until an entry matched (a later load without a match keeps it).</summary>
    public extern string MethodVersion
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    /// <summary>The module name <see cref="Load"/> looks up ("" at first; null is stored as "").</summary>
    public extern string methodName
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    /// <summary>Stores the module name, then Load(GameConfigFile).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Init(string methodName);

    /// <summary>
    /// Looks methodName up in the file at pathConfig (a local path or a URL). An empty module name is
    /// logged as an error and gives false; a missing or malformed file is logged as an exception and still
    /// gives true, leaving MethodVersion as it was.
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool Load(string pathConfig);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();
}

/// <summary>The root component of the start scene, which hosts the module's root class and drives it each frame. Main thread.</summary>
public sealed class ClientApp
{
    private static readonly ClientApp s_Instance = new ClientApp();

    private ClientApp()
    {
    }

    /// <summary>The live component, or null.</summary>
    public static ClientApp Singleton { get { return HasInstance() ? s_Instance : null; } }

    /// <summary>The module's root class object, or null when its creation failed.</summary>
    public extern HotFixAbsClass hotFixClass { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();
}

/// <summary>The engine's classification of a log message.</summary>
public enum LogType
{
    /// <summary>An error.</summary>
    Error = 0,
    /// <summary>A failed assertion.</summary>
    Assert = 1,
    /// <summary>A warning.</summary>
    Warning = 2,
    /// <summary>An ordinary message.</summary>
    Log = 3,
    /// <summary>An exception.</summary>
    Exception = 4,
}

/// <summary>One entry for the on-screen console: its type and its message.</summary>
public class ConsoleLogData
{
    /// <summary>The entry's classification (its colour on the console).</summary>
    public LogType type;
    /// <summary>The message; its text form is shown (null: "").</summary>
    public object log;
}

public sealed partial class ShowLog
{
    /// <summary>Hands an entry to the on-screen console (kept only in development builds, dropped otherwise; null: nothing). Any thread.</summary>
    public static void AddLogInConsole(ConsoleLogData logData)
    {
        if (logData == null) return;
        AddLog((int)logData.type, logData.log == null ? "" : logData.log.ToString());
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void AddLog(int type, string log);
}
