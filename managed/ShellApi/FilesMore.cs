using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;

public static partial class PathUtils
{
    public const string AssetsName = "Assets";
    public const string StreamingAssetsName = "StreamingAssets";

    // <data>/Assets, the persistent data directory, <persistent data>/HTTPCache, the packaged
    // data as a URL or path, and where stored modules live.
    public static extern string AssetsPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string PersistentDataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string HttpCachePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string StreamingAssetsWWWPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern string MethodLibraryPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public static void DirectoryCreate(DirectoryInfo dir, bool recursive) { DirectoryCreate(dir.FullName, recursive); }

    // Removes the directory (read-only files too); without recursive a subdirectory makes it fail.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DirectoryDelete(string dirName, bool recursive);

    // Copies the files directly inside, never overwriting (an existing target file is an error).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DirectoryCopy(string sourceDirName, string destDirName);

    // Moves the whole tree; into an existing destination the trees are merged.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DirectoryMove(string sourceDirName, string destDirName);

    // Full paths of the files matching the wildcard pattern ("*", "?"; empty: all), in name order,
    // then those of the subdirectories when recursive.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string[] GetFilesInDirectory(string dirName, string pattern, bool recursive);

    public static string[] GetFilesInDirectory(DirectoryInfo dir, string pattern, bool recursive)
    {
        return GetFilesInDirectory(dir.FullName, pattern, recursive);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string[] GetMultiFilesInDirectory(string dirName, string[] patterns, bool recursive);

    public static string[] GetMultiFilesInDirectory(DirectoryInfo dir, string[] patterns, bool recursive)
    {
        return GetMultiFilesInDirectory(dir.FullName, patterns, recursive);
    }

    // Deletes the matching files; a blank pattern deletes nothing.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DeleteFilesInDirectory(string dirName, string pattern, bool recursive);

    public static void DeleteFilesInDirectory(DirectoryInfo dir, string pattern, bool recursive)
    {
        DeleteFilesInDirectory(dir.FullName, pattern, recursive);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsDirectory(string path);

    // The relative path from the directory fromPath (or a file's directory) to toPath.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string MakeRelativePath(string fromPath, string toPath);
}

public static partial class FileUtils
{
    // The whole local file as a stream positioned at its end; null when it cannot be opened.
    public static MemoryStream ReadFileByBytesFromLocal(string fileFullPath)
    {
        byte[] bytes = ReadLocalBytes(fileFullPath);
        if (bytes == null) return null;
        var stream = new MemoryStream();
        stream.Write(bytes, 0, bytes.Length);
        return stream;
    }

    // Copies through one buffer of bufferSize bytes until the source is drained.
    public static void InternalCopyTo(Stream source, Stream destination, long bufferSize)
    {
        if (bufferSize > int.MaxValue) throw new System.OverflowException("bufferSize");
        byte[] buffer = new byte[bufferSize];
        int n;
        while ((n = source.Read(buffer, 0, buffer.Length)) > 0) destination.Write(buffer, 0, n);
    }

    // Names of the files directly inside, without those ending in ".meta"; null when the
    // directory does not exist.
    public static List<string> GetDirFileNames(string dirName)
    {
        string[] names = GetDirFileNamesArray(dirName);
        return names == null ? null : new List<string>(names);
    }

    // MD5 of the whole file, 32 upper-case hexadecimal digits; a missing file raises an exception.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GenMd5Str(string path);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern byte[] ReadLocalBytes(string path);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern string[] GetDirFileNamesArray(string dirName);
}
