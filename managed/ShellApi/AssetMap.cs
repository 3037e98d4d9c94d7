using System.Collections.Generic;
using System.Runtime.CompilerServices;

/// <summary>Kind of an asset bundle, read from the prefix of its name ("bstatic_", "bdynamic_"; any other name is shared).</summary>
public enum BundleType
{
    /// <summary>A bundle that is neither static nor dynamic.</summary>
    shared = 0,
    /// <summary>A bundle whose name starts with "bstatic_".</summary>
    bstatic = 1,
    /// <summary>A bundle whose name starts with "bdynamic_".</summary>
    bdynamic = 2,
}

/// <summary>
/// The shell's asset map: which bundle holds an asset, where a bundle was built and what it needs.
/// One per process; lookups compare names exactly and never fail. Main thread only (the map has no lock).
/// </summary>
public sealed partial class RAssetMap : ShellHandle
{
    private static RAssetMap s_Instance;

    private RAssetMap()
    {
    }

    /// <summary>The process's one asset map, created on first use.</summary>
    public static RAssetMap Singleton
    {
        get
        {
            if (s_Instance == null) s_Instance = new RAssetMap();
            return s_Instance;
        }
    }

    /// <summary>Bundle names of every asset entry, each once, in order of first occurrence (a new list).</summary>
    public List<string> GetAllBundleName() { return new List<string>(AllBundleNames()); }

    /// <summary>The bundle of the first asset entry with that name, or "" when there is none.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern string GetBundelName(string assetName);

    /// <summary>Bundle names of the asset entries of that kind, each once, in order of first occurrence (a new list).</summary>
    public List<string> GetBundleByType(BundleType type) { return new List<string>(BundlesOfType((int)type)); }

    /// <summary>Empties both lists of the map and sets its module name to "".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Clear();

    /// <summary>The map's data as a copy: changing the copy changes nothing until it is passed to <see cref="Init"/>.</summary>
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

    /// <summary>Replaces the map's data as a whole with a copy of data (null: an empty record).</summary>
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

    /// <summary>Sets the name of the module the map belongs to (null: "").</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetMethodName(string methodName);

    /// <summary>The dependencies of the first manifest entry of that bundle (a copy), or null when no entry has that name.</summary>
    public List<string> GetAllDependencies(string bundleName)
    {
        string[] deps = Dependencies(bundleName);
        return deps == null ? null : new List<string>(deps);
    }

    /// <summary>The build path of the first manifest entry of that bundle, or "" (also when the entry has no path).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern string GetBundleBuildPath(string bundleName);

    /// <summary>
    /// Adds one manifest entry per bundle of the manifest, with bundleBuildPath as its build path; a
    /// bundle that already has an entry keeps its old path and dependencies.
    /// </summary>
    /// <exception cref="System.ArgumentNullException">mainFest is null.</exception>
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

    /// <summary>Adds the asset entry, or moves an existing asset of that name to the entry's bundle (keeping its kind).</summary>
    /// <exception cref="System.ArgumentNullException">entry is null.</exception>
    public void AddAssetEntry(RAssetMapData.AssetMapEntry entry)
    {
        if (entry == null) throw new System.ArgumentNullException("entry");
        AddAsset(entry.assetName, entry.bundleName, (int)entry.bundelType);
    }

    /// <summary>The JSON text of the map's data, in the "resourceinfo" file format.</summary>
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

/// <summary>Loads a "resourceinfo" file into the asset map. Main thread only.</summary>
public static partial class RAssetMapLoader
{
    /// <summary>
    /// Replaces the map's data with the file's content. Never throws: a missing, unreadable or empty
    /// file leaves the map as it is; malformed JSON, a member of the wrong kind or a file holding null
    /// is logged and also leaves the map as it is.
    /// </summary>
    /// <param name="path">The file's full path (its file name is <see cref="Global.strResourceInfo"/>).</param>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Deserialize(string path);
}

/// <summary>The data of the asset map: manifest entries, asset entries and the name of the module it belongs to.</summary>
public class RAssetMapData
{
    /// <summary>One entry per bundle of the build.</summary>
    public List<PlatFormManiFestEntry> maniFestList = new List<PlatFormManiFestEntry>();
    /// <summary>One entry per asset.</summary>
    public List<AssetMapEntry> assetEntryList = new List<AssetMapEntry>();
    /// <summary>The name of the module the map belongs to.</summary>
    public string methodName = "";

    /// <summary>One asset: the bundle that holds it and that bundle's kind.</summary>
    public class AssetMapEntry
    {
        /// <summary>The bundle that holds the asset.</summary>
        public string bundleName;
        /// <summary>The asset's name.</summary>
        public string assetName;
        /// <summary>The kind of the bundle.</summary>
        public BundleType bundelType;

        /// <summary>An entry with no names, of kind shared.</summary>
        public AssetMapEntry()
        {
        }

        /// <summary>The entry of assetName in bundleName; the kind comes from the bundle name's prefix ("bstatic_", "bdynamic_"; else shared).</summary>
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

    /// <summary>One bundle of a build: where it was built and which bundles it needs.</summary>
    public class PlatFormManiFestEntry
    {
        /// <summary>Where the bundle was built.</summary>
        public string bundleBuildPath = "";
        /// <summary>The bundle's name.</summary>
        public string bundleName = "";
        /// <summary>The names of the bundles it needs.</summary>
        public List<string> Dependencies = new List<string>();
    }
}

/// <summary>The bundles of a build and their dependencies, as the engine's manifest lists them. Not thread-safe.</summary>
public class AssetBundleManifest
{
    private readonly List<string> m_Names = new List<string>();
    private readonly Dictionary<string, string[]> m_Deps = new Dictionary<string, string[]>();

    /// <summary>Adds a bundle at the end; a second call for the same name replaces its dependencies (null: none).</summary>
    public void AddBundle(string bundleName, params string[] dependencies)
    {
        if (!m_Deps.ContainsKey(bundleName)) m_Names.Add(bundleName);
        m_Deps[bundleName] = dependencies ?? new string[0];
    }

    /// <summary>The bundle names in the order they were added (a new array).</summary>
    public string[] GetAllAssetBundles() { return m_Names.ToArray(); }

    /// <summary>The bundle's dependencies (a copy), or an empty array for an unknown bundle.</summary>
    public string[] GetAllDependencies(string bundleName)
    {
        string[] deps;
        return m_Deps.TryGetValue(bundleName, out deps) ? (string[])deps.Clone() : new string[0];
    }
}

/// <summary>A keyed block of bundle bytes for script code; the shell gives it no behaviour.</summary>
public class BundleChunk
{
    /// <summary>The key of the block.</summary>
    public string m_Key;
    /// <summary>The bytes of the block.</summary>
    public byte[] m_Data;
}
