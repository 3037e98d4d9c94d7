using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Security;
using System.Text;

/// <summary>
/// The shell's resumable downloader. One per process; script code reaches it through
/// <see cref="Singleton"/>. Main thread only. Handlers run on the main thread; an exception
/// thrown by one is logged by the shell.
/// </summary>
public sealed partial class DownLoadManager : ShellHandle
{
    private static DownLoadManager s_Instance;

    private DownLoadManager()
    {
    }

    /// <summary>The shell's instance; null when the shell has none.</summary>
    public static DownLoadManager Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new DownLoadManager();
            return s_Instance;
        }
    }

    /// <summary>
    /// Downloads <paramref name="url"/> into memory, streaming the body through a temporary file
    /// named after the URL's last segment in <see cref="PathUtils.TempPath"/>. While a download into
    /// that file is in flight, another one is refused: the reason is logged, nothing is sent, and
    /// its <paramref name="onFiled"/> runs in a later frame. Any handler may be null; after
    /// <see cref="AbortDownLoad"/> none runs.
    /// </summary>
    /// <param name="url">The file's URL; its last segment names the temporary file.</param>
    /// <param name="onComplete">Called once with the URL and the whole body.</param>
    /// <param name="onFiled">Called once with the URL on failure: no response, an answer that is no
    /// success, a limit reached, or a file error while storing (logged first).</param>
    /// <param name="onDownloadProgress">Called with the bytes received so far and the total.</param>
    /// <param name="fileMD5">The file's digest text; a resumed download continues only a stored part
    /// recorded with the same text (case-insensitive).</param>
    /// <param name="bResume">Keep the stored part of a failed attempt for the next one, and continue
    /// from it (when the server gave a strong validator); otherwise a failure leaves no temporary files.</param>
    /// <returns>The request, which can be read and aborted while the shell holds it.</returns>
    /// <exception cref="System.ArgumentException">The URL's last segment is not one safe file name.</exception>
    /// <exception cref="System.InvalidOperationException">The shell has no downloader.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern HTTPRequest HttpDownLoad(string url, Action<string, byte[]> onComplete, Action<string> onFiled,
                                           Action<long, long> onDownloadProgress, string fileMD5, bool bResume);

    /// <summary>
    /// Aborts the download in flight for <paramref name="url"/> and forgets it. No handler runs for
    /// it afterwards; its temporary and side files stay for a later resumed download.
    /// </summary>
    /// <returns>True when there was one; false otherwise, or when the shell has no downloader.</returns>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool AbortDownLoad(string url);

    /// <summary>Forgets every download in flight without aborting any; does nothing when the shell has no downloader.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Clear();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();

    /// <summary>What the side files of a resumable download record, in bytes.</summary>
    public class PreDownLoadInfo
    {
        /// <summary>The temporary file's recorded length: the offset asked for and written at.</summary>
        public int preValue;
        /// <summary>The recorded length when this download started (0 from scratch).</summary>
        public int preBeginValue;
        /// <summary>The total length recorded by the first attempt.</summary>
        public int tottleValue;

        /// <summary>Sets every length to 0.</summary>
        public void Clear()
        {
            preValue = 0;
            preBeginValue = 0;
            tottleValue = 0;
        }
    }
}

/// <summary>
/// Whole-file reads and writes on the calling thread. A name that is no local file is read as a
/// URL (file://, http://, https://) through a blocking fetch. Readers turn a failure into a
/// neutral result; writers replace a file atomically (the old content or the new one survives a
/// crash, never a mix) and raise the file error.
/// </summary>
public static partial class FileUtils
{
    /// <summary>
    /// The local file, or the bytes fetched for a URL, as a stream at position 0; null when nothing
    /// can be read.
    /// </summary>
    public static MemoryStream ReadFileByBytes(string name)
    {
        byte[] bytes = ReadBytes(name);
        return bytes == null ? null : new MemoryStream(bytes);
    }

    /// <summary>
    /// The root element of the file's XML; null for a missing or empty file (no log) or for text
    /// that is no XML document, white space only included (logged with the file's name).
    /// </summary>
    public static SecurityElement ReadXMLFile(string name)
    {
        string text = ReadAllText(name);
        return text.Length == 0 ? null : ParseXml(text, name);
    }

    /// <summary>
    /// The root element of the XML in <paramref name="bytes"/> (UTF-8, a byte-order mark skipped);
    /// null for null or no bytes, or for no XML document (logged).
    /// </summary>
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

    /// <summary>Deletes the local file; does nothing when it does not exist or the name is no local file.</summary>
    /// <exception cref="System.Exception">The file exists and cannot be removed.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void FileDelete(string fileName);

    /// <summary>Replaces the file with <paramref name="bytes"/> (parent directories created); null writes nothing.</summary>
    /// <exception cref="System.Exception">The file cannot be written (a full disk, no permission).</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void WriteAllBytes(string path, byte[] bytes);

    /// <summary>Replaces the file with <paramref name="text"/> as UTF-8 without a byte-order mark (parent directories created).</summary>
    /// <exception cref="System.Exception">The file cannot be written (a full disk, no permission).</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void WriteAllText(string path, string text);

    /// <summary>The whole file (or URL) as UTF-8 text, a byte-order mark skipped; "" when nothing can be read.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string ReadAllText(string path);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern byte[] ReadBytes(string name);
}

/// <summary>The shell's storage directories and path helpers, on the calling thread. File errors raise an exception.</summary>
public static partial class PathUtils
{
    /// <summary>&lt;persistent data&gt;/archive: stored script modules and version files.</summary>
    public static extern string ArchivePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    /// <summary>&lt;persistent data&gt;/temp: downloads in progress.</summary>
    public static extern string TempPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    /// <summary>
    /// Joins the pieces with single "/" separators (the last piece keeps a trailing "/"); no pieces
    /// give "".
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string CombinePath(params string[] paths);

    /// <summary>
    /// Creates the directory unless it exists; with <paramref name="recursive"/> its missing parents too.
    /// </summary>
    /// <exception cref="System.Exception">It cannot be created (a missing parent without recursive, no permission).</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DirectoryCreate(string dirName, bool recursive);

    /// <summary>
    /// The last segment of <paramref name="url"/> (after its last "/" or "\"), with or without its
    /// last suffix; the URL itself when it has no separator, "" for "".
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetFileNameFormURL(string url, bool needNameSuffix);
}
