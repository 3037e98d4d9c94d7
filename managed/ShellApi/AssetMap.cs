using System.Collections.Generic;
using System.Runtime.CompilerServices;

// Kind of an asset bundle, read from the prefix of its name ("bstatic_", "bdynamic_").
public enum BundleType
{
    shared = 0,
    bstatic = 1,
    bdynamic = 2,
}

// The shell's asset map: which bundle holds an asset. One per process.
public sealed partial class RAssetMap : ShellHandle
{
    private static RAssetMap s_Instance;

    private RAssetMap()
    {
    }

    public static RAssetMap Singleton
    {
        get
        {
            if (s_Instance == null) s_Instance = new RAssetMap();
            return s_Instance;
        }
    }

    // Bundle names of every asset entry, each once, in order of first occurrence.
    public List<string> GetAllBundleName() { return new List<string>(AllBundleNames()); }

    // The bundle that holds the asset, or "".
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern string GetBundelName(string assetName);

    // Bundle names of the asset entries of that kind, each once, in order of first occurrence.
    public List<string> GetBundleByType(BundleType type) { return new List<string>(BundlesOfType((int)type)); }

    // Empties the map and its module name.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Clear();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern string[] AllBundleNames();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern string[] BundlesOfType(int type);
}

// Loads a "resourceinfo" file into the asset map.
public static partial class RAssetMapLoader
{
    // path: the file's full path. A missing file leaves the map as it is; a malformed one is
    // logged.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Deserialize(string path);
}
