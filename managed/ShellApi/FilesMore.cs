using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;

public static partial class PathUtils
{
    /// <summary>The name of the application's data directory ("Assets").</summary>
    public const string AssetsName = "Assets";
    /// <summary>The name of the packaged data directory ("StreamingAssets").</summary>
    public const string StreamingAssetsName = "StreamingAssets";

    /// <summary>The application's data directory, formed anew on each read.</summary>
    public static extern string AssetsPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    /// <summary>The writable per-app data directory, formed anew on each read.</summary>
    public static extern string PersistentDataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    /// <summary>&lt;persistent data&gt;/HTTPCache.</summary>
    public static extern string HttpCachePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    /// <summary>The packaged data as a URL or path, ending in "/".</summary>
    public static extern string StreamingAssetsWWWPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    /// <summary>Where stored modules live: StreamingAssetsWWWPath + "RuntimeLibrary".</summary>
    public static extern string MethodLibraryPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    /// <summary>The same as DirectoryCreate(dir.FullName, recursive).</summary>
    /// <exception cref="System.NullReferenceException">dir is null.</exception>
    public static void DirectoryCreate(DirectoryInfo dir, bool recursive) { DirectoryCreate(dir.FullName, recursive); }

    /// <summary>Removes the directory, read-only files too; links inside are removed, never followed.</summary>
    /// <exception cref="System.Exception">The removal failed (without recursive: the directory has a subdirectory).</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DirectoryDelete(string dirName, bool recursive);

    /// <summary>Copies the files directly inside (not subdirectories), never overwriting.</summary>
    /// <exception cref="System.Exception">A target file exists already, or a copy failed.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DirectoryCopy(string sourceDirName, string destDirName);

    /// <summary>Moves the whole tree, also onto another file system; into an existing destination the trees are merged.</summary>
    /// <exception cref="System.Exception">A target file exists already (the source stays in place), or the move failed.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DirectoryMove(string sourceDirName, string destDirName);

    /// <summary>Full paths of the files matching the wildcard pattern ("*", "?"; empty: all), in name order, then those of the subdirectories when recursive. An unreadable directory is logged and the walk goes on.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string[] GetFilesInDirectory(string dirName, string pattern, bool recursive);

    /// <summary>The same for dir.FullName.</summary>
    public static string[] GetFilesInDirectory(DirectoryInfo dir, string pattern, bool recursive)
    {
        return GetFilesInDirectory(dir.FullName, pattern, recursive);
    }

    /// <summary>GetFilesInDirectory for each pattern, concatenated (a file matching two patterns comes twice).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string[] GetMultiFilesInDirectory(string dirName, string[] patterns, bool recursive);

    /// <summary>The same for dir.FullName.</summary>
    public static string[] GetMultiFilesInDirectory(DirectoryInfo dir, string[] patterns, bool recursive)
    {
        return GetMultiFilesInDirectory(dir.FullName, patterns, recursive);
    }

    /// <summary>Deletes the files GetFilesInDirectory finds; a blank pattern deletes nothing, and errors are ignored.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DeleteFilesInDirectory(string dirName, string pattern, bool recursive);

    /// <summary>The same for dir.FullName.</summary>
    public static void DeleteFilesInDirectory(DirectoryInfo dir, string pattern, bool recursive)
    {
        DeleteFilesInDirectory(dir.FullName, pattern, recursive);
    }

    /// <summary>Whether the path names an existing directory.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsDirectory(string path);

    /// <summary>The relative path from the directory fromPath (or a file's directory) to toPath, for example "../c/f.txt"; "" when either is empty.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string MakeRelativePath(string fromPath, string toPath);
}

public static partial class FileUtils
{
    /// <summary>The whole local file as a stream positioned at its end; null when it cannot be opened.</summary>
    public static MemoryStream ReadFileByBytesFromLocal(string fileFullPath)
    {
        byte[] bytes = ReadLocalBytes(fileFullPath);
        if (bytes == null) return null;
        var stream = new MemoryStream();
        stream.Write(bytes, 0, bytes.Length);
        return stream;
    }

    /// <summary>Copies through one buffer of bufferSize bytes until the source is drained.</summary>
    /// <exception cref="System.OverflowException">bufferSize is more than int.MaxValue.</exception>
    public static void InternalCopyTo(Stream source, Stream destination, long bufferSize)
    {
        if (bufferSize > int.MaxValue) throw new System.OverflowException("bufferSize");
        byte[] buffer = new byte[bufferSize];
        int n;
        while ((n = source.Read(buffer, 0, buffer.Length)) > 0) destination.Write(buffer, 0, n);
    }

    /// <summary>Names of the files directly inside, without those ending in ".meta"; null when the directory does not exist.</summary>
    public static List<string> GetDirFileNames(string dirName)
    {
        string[] names = GetDirFileNamesArray(dirName);
        return names == null ? null : new List<string>(names);
    }

    /// <summary>MD5 of the whole file, 32 upper-case hexadecimal digits.</summary>
    /// <exception cref="System.Exception">The file is missing or cannot be read.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GenMd5Str(string path);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern byte[] ReadLocalBytes(string path);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern string[] GetDirFileNamesArray(string dirName);
}
