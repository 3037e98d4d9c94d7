using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Security;
using System.Text;

// The shell's resumable downloader. One per process; script code reaches it through Singleton.
// Handlers run on the main thread; an exception thrown by one is logged by the shell.
public sealed partial class DownLoadManager : ShellHandle
{
    private static DownLoadManager s_Instance;

    private DownLoadManager()
    {
    }

    // The shell's instance; null when the shell has none.
    public static DownLoadManager Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new DownLoadManager();
            return s_Instance;
        }
    }

    // Downloads url into memory through the temporary directory; with bResume a failed attempt
    // is continued by the next one that gives the same fileMD5 text. Any handler may be null.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern HTTPRequest HttpDownLoad(string url, Action<string, byte[]> onComplete, Action<string> onFiled,
                                           Action<long, long> onDownloadProgress, string fileMD5, bool bResume);

    // Aborts the download in flight for url and forgets it: true when there was one. No handler
    // runs for it afterwards; its temporary and side files stay for a later resumed download.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool AbortDownLoad(string url);

    // Forgets every download in flight without aborting any.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Clear();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();

    // What the side files of a resumable download record, in bytes.
    public class PreDownLoadInfo
    {
        // The temporary file's recorded length: the offset asked for and written at.
        public int preValue;
        // The recorded length when this download started (0 from scratch).
        public int preBeginValue;
        // The total length recorded by the first attempt.
        public int tottleValue;

        public void Clear()
        {
            preValue = 0;
            preBeginValue = 0;
            tottleValue = 0;
        }
    }
}

// Whole-file reads and writes. Failures are logged by the shell and give a neutral result.
public static partial class FileUtils
{
    // The local file, or the bytes fetched for a URL, as a stream at position 0; null when
    // nothing can be read.
    public static MemoryStream ReadFileByBytes(string name)
    {
        byte[] bytes = ReadBytes(name);
        return bytes == null ? null : new MemoryStream(bytes);
    }

    // The root element of the file's XML; null for a missing or empty file (no log) or for text
    // that is no XML document, white space only included (logged with the file's name).
    public static SecurityElement ReadXMLFile(string name)
    {
        string text = ReadAllText(name);
        return text.Length == 0 ? null : ParseXml(text, name);
    }

    // The same for bytes (UTF-8, a byte-order mark skipped); null for null or no bytes.
    public static SecurityElement ReadXMLFile(byte[] bytes)
    {
        if (bytes == null || bytes.Length == 0) return null;
        int start = (bytes.Length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
        return ParseXml(Encoding.UTF8.GetString(bytes, start, bytes.Length - start), null);
    }

    // A failure is logged as the exception itself, or as `name` (when given), " " and its text.
    private static SecurityElement ParseXml(string text, string name)
    {
        try
        {
            SecurityElement root = SecurityElement.FromString(text);
            if (root == null) throw new XmlSyntaxException("no root element");
            return root;
        }
        catch (Exception e)
        {
            if (name == null) LogUtils.LogException(e);
            else LogUtils.LogException(name + " " + e);
            return null;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void FileDelete(string fileName);

    // Replaces the file (parent directories created); a null array writes nothing.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void WriteAllBytes(string path, byte[] bytes);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void WriteAllText(string path, string text);

    // The whole file as UTF-8 text; "" when nothing can be read.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string ReadAllText(string path);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern byte[] ReadBytes(string name);
}

// The shell's storage directories and path joining.
public static partial class PathUtils
{
    // <persistent data>/archive: stored script modules and version files.
    public static extern string ArchivePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // <persistent data>/temp: downloads in progress.
    public static extern string TempPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // Joins the pieces with single "/" separators.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string CombinePath(params string[] paths);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DirectoryCreate(string dirName, bool recursive);

    // The last segment of url, with or without its last suffix.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetFileNameFormURL(string url, bool needNameSuffix);
}
