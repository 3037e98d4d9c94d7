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

    // The map's data: a copy of it (changing the copy changes nothing until Init(copy)).
    public RAssetMapData assetMapData
    {
        get
        {
            string[] paths, names, deps, assets, bundles;
            int[] counts, types;
            var data = new RAssetMapData();
            data.methodName = ExportData(out paths, out names, out counts, out deps, out assets, out bundles, out types);
            int next = 0;
            for (int i = 0; i < names.Length; i++)
            {
                var entry = new RAssetMapData.PlatFormManiFestEntry();
                entry.bundleBuildPath = paths[i];
                entry.bundleName = names[i];
                for (int k = 0; k < counts[i]; k++) entry.Dependencies.Add(deps[next++]);
                data.maniFestList.Add(entry);
            }
            for (int i = 0; i < assets.Length; i++)
            {
                var entry = new RAssetMapData.AssetMapEntry();
                entry.assetName = assets[i];
                entry.bundleName = bundles[i];
                entry.bundelType = (BundleType)types[i];
                data.assetEntryList.Add(entry);
            }
            return data;
        }
    }

    // Replaces the map's data with data (null: an empty record).
    public void Init(RAssetMapData data)
    {
        if (data == null) data = new RAssetMapData();
        var paths = new List<string>();
        var names = new List<string>();
        var counts = new List<int>();
        var deps = new List<string>();
        foreach (var e in data.maniFestList)
        {
            paths.Add(e.bundleBuildPath);
            names.Add(e.bundleName);
            counts.Add(e.Dependencies == null ? 0 : e.Dependencies.Count);
            if (e.Dependencies != null) deps.AddRange(e.Dependencies);
        }
        var assets = new List<string>();
        var bundles = new List<string>();
        var types = new List<int>();
        foreach (var e in data.assetEntryList)
        {
            assets.Add(e.assetName);
            bundles.Add(e.bundleName);
            types.Add((int)e.bundelType);
        }
        InitData(data.methodName, paths.ToArray(), names.ToArray(), counts.ToArray(), deps.ToArray(), assets.ToArray(),
                 bundles.ToArray(), types.ToArray());
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetMethodName(string methodName);

    // The dependencies of the first manifest entry of that bundle (a copy), or null.
    public List<string> GetAllDependencies(string bundleName)
    {
        string[] deps = Dependencies(bundleName);
        return deps == null ? null : new List<string>(deps);
    }

    // The build path of the first manifest entry of that bundle, or "".
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern string GetBundleBuildPath(string bundleName);

    // One manifest entry per bundle of the manifest (an existing bundle keeps its entry).
    public void AddManiFestEntry(AssetBundleManifest mainFest, string bundleBuildPath)
    {
        if (mainFest == null) throw new System.ArgumentNullException("mainFest");
        var names = mainFest.GetAllAssetBundles();
        var counts = new int[names.Length];
        var deps = new List<string>();
        for (int i = 0; i < names.Length; i++)
        {
            string[] d = mainFest.GetAllDependencies(names[i]);
            counts[i] = d.Length;
            deps.AddRange(d);
        }
        AddManifest(names, counts, deps.ToArray(), bundleBuildPath);
    }

    // Adds the asset entry, or moves an existing asset to the entry's bundle (keeping its type).
    public void AddAssetEntry(RAssetMapData.AssetMapEntry entry)
    {
        if (entry == null) throw new System.ArgumentNullException("entry");
        AddAsset(entry.assetName, entry.bundleName, (int)entry.bundelType);
    }

    // The JSON text of the map's data (the "resourceinfo" format).
    public override string ToString() { return MapText(); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern string[] AllBundleNames();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern void InitData(string methodName, string[] buildPaths, string[] bundleNames, int[] depCounts,
                                 string[] deps, string[] assetNames, string[] assetBundles, int[] assetTypes);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern string ExportData(out string[] buildPaths, out string[] bundleNames, out int[] depCounts,
                                     out string[] deps, out string[] assetNames, out string[] assetBundles,
                                     out int[] assetTypes);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern string[] Dependencies(string bundleName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern void AddAsset(string assetName, string bundleName, int type);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern void AddManifest(string[] bundleNames, int[] depCounts, string[] deps, string bundleBuildPath);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern string MapText();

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

// The data of the asset map: manifest entries, asset entries and the module it belongs to.
public class RAssetMapData
{
    public List<PlatFormManiFestEntry> maniFestList = new List<PlatFormManiFestEntry>();
    public List<AssetMapEntry> assetEntryList = new List<AssetMapEntry>();
    public string methodName = "";

    // One asset: the bundle that holds it and that bundle's kind.
    public class AssetMapEntry
    {
        public string bundleName;
        public string assetName;
        public BundleType bundelType;

        public AssetMapEntry()
        {
        }

        // The type comes from the bundle name's prefix ("bstatic_", "bdynamic_"; else shared).
        public AssetMapEntry(string assetName, string bundleName)
        {
            this.assetName = assetName;
            this.bundleName = bundleName;
            bundelType = GetBundleType(bundleName);
        }

        private static BundleType GetBundleType(string bundleName)
        {
            if (bundleName != null)
            {
                foreach (BundleType t in new[] { BundleType.shared, BundleType.bstatic, BundleType.bdynamic })
                {
                    if (bundleName.StartsWith(t + "_", System.StringComparison.Ordinal)) return t;
                }
            }
            return BundleType.shared;
        }
    }

    // One bundle of a build: where it was built and which bundles it needs.
    public class PlatFormManiFestEntry
    {
        public string bundleBuildPath = "";
        public string bundleName = "";
        public List<string> Dependencies = new List<string>();
    }
}

// The bundles of a build and their dependencies, as the engine's manifest lists them.
public class AssetBundleManifest
{
    private readonly List<string> m_Names = new List<string>();
    private readonly Dictionary<string, string[]> m_Deps = new Dictionary<string, string[]>();

    // Adds a bundle at the end; a second call for the same name replaces its dependencies.
    public void AddBundle(string bundleName, params string[] dependencies)
    {
        if (!m_Deps.ContainsKey(bundleName)) m_Names.Add(bundleName);
        m_Deps[bundleName] = dependencies ?? new string[0];
    }

    public string[] GetAllAssetBundles() { return m_Names.ToArray(); }

    public string[] GetAllDependencies(string bundleName)
    {
        string[] deps;
        return m_Deps.TryGetValue(bundleName, out deps) ? (string[])deps.Clone() : new string[0];
    }
}

// A keyed block of bundle bytes for script code; the shell gives it no behaviour.
public class BundleChunk
{
    public string m_Key;
    public byte[] m_Data;
}
