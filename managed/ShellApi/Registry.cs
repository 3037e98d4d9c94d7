using System.Runtime.CompilerServices;

// The manager registry: one per process. Its getters are the managers' own Singleton
// properties; before Init every one is null except the asset map.
public sealed class SingleManager
{
    private static readonly SingleManager s_Instance = new SingleManager();

    private SingleManager()
    {
    }

    public static SingleManager Singleton { get { return s_Instance; } }

    // Creates the managers that are missing; run again, keeps them and only empties the download
    // table and the timers.
    public void Init() { InitManagers(); }

    public MethodManager GetMethodManager() { return MethodManager.Singleton; }
    public DownLoadManager GetDownLoadManager() { return DownLoadManager.Singleton; }
    public GameConfig GetGameConfig() { return GameConfig.Singleton; }
    public TimerManager GetTimeManager() { return TimerManager.Singleton; }
    public SocketClient GetSocketClient() { return SocketClient.Singleton; }
    public RAssetMap GetRAssetMap() { return RAssetMap.Singleton; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void InitManagers();
}

// The packaged configuration (Config/game.xml): the configured version of a module.
public sealed class GameConfig
{
    private static GameConfig s_Instance;

    private GameConfig()
    {
    }

    // null before SingleManager.Init.
    public static GameConfig Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new GameConfig();
            return s_Instance;
        }
    }

    // The path of Config/game.xml in the packaged data, formed anew on each read.
    public static extern string GameConfigFile { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // The configured version of the current module; null until an entry matched.
    public extern string MethodVersion
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // The module name Load looks up.
    public extern string methodName
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Stores the module name, then Load(GameConfigFile).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Init(string methodName);

    // Looks methodName up in the file; false (and an error line) for an empty module name.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool Load(string pathConfig);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();
}

// The root component of the start scene, which hosts the module's root class.
public sealed class ClientApp
{
    private static readonly ClientApp s_Instance = new ClientApp();

    private ClientApp()
    {
    }

    // The live component, or null.
    public static ClientApp Singleton { get { return HasInstance() ? s_Instance : null; } }

    // The module's root class object, or null when its creation failed.
    public extern HotFixAbsClass hotFixClass { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();
}

// The engine's classification of a log message.
public enum LogType
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
}

// One entry for the on-screen console: its type and its message.
public class ConsoleLogData
{
    public LogType type;
    public object log;
}

public sealed partial class ShowLog
{
    // Hands an entry to the on-screen console (kept only in development builds).
    public static void AddLogInConsole(ConsoleLogData logData)
    {
        if (logData == null) return;
        AddLog((int)logData.type, logData.log == null ? "" : logData.log.ToString());
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void AddLog(int type, string log);
}
