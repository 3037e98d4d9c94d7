using System.Runtime.CompilerServices;

// Life of an HTTP request. Finished means a complete response was received (any status code).
public enum HTTPRequestStates
{
    Initial = 0,
    Queued = 1,
    Processing = 2,
    Finished = 3,
    Error = 4,
    Aborted = 5,
    ConnectionTimedOut = 6,
    TimedOut = 7,
}

// The HTTP client's objects as script code sees them: one request, and the response that
// finished it. A request that DownLoadManager.HttpDownLoad returned can be read and aborted
// while the shell holds it; one that is gone (or one handed to a message handler) raises
// ArgumentException.
public partial class HTTPRequest : ShellHandle
{
    public string Uri { get { return GetUri(m_Handle); } }
    public HTTPMethods MethodType { get { return (HTTPMethods)GetMethodType(m_Handle); } }
    public HTTPRequestStates State { get { return (HTTPRequestStates)GetState(m_Handle); } }
    public string Tag { get { return GetTag(m_Handle); } set { SetTag(m_Handle, value); } }

    // Ends the request: no completion handler runs after it.
    public void Abort() { AbortRequest(m_Handle); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetUri(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetMethodType(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetState(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetTag(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetTag(long handle, string tag);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void AbortRequest(long handle);
}

public partial class HTTPResponse : ShellHandle
{
}
