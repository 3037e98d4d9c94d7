using System.Runtime.CompilerServices;

/// <summary>Life of an HTTP request. Finished means a complete response was received (any status code).</summary>
public enum HTTPRequestStates
{
    /// <summary>Created, not sent.</summary>
    Initial = 0,
    /// <summary>Sent, waiting for the HTTP client's next poll.</summary>
    Queued = 1,
    /// <summary>The transfer is running.</summary>
    Processing = 2,
    /// <summary>A complete response was received, whatever its status code.</summary>
    Finished = 3,
    /// <summary>A connection, protocol or TLS failure, or a body cut short.</summary>
    Error = 4,
    /// <summary>The request was aborted.</summary>
    Aborted = 5,
    /// <summary>No connection within the connect time-out.</summary>
    ConnectionTimedOut = 6,
    /// <summary>The total time-out or the stall time-out was reached.</summary>
    TimedOut = 7,
}

/// <summary>
/// One request of the shell's HTTP client as script code sees it. A request that
/// <see cref="DownLoadManager.HttpDownLoad"/> returned can be read and aborted while the shell
/// holds it; using one that is gone (or one handed to a message handler) raises
/// ArgumentException. Main thread only.
/// </summary>
public partial class HTTPRequest : ShellHandle
{
    /// <summary>The request's URL.</summary>
    public string Uri { get { return GetUri(m_Handle); } }
    /// <summary>The request's HTTP method.</summary>
    public HTTPMethods MethodType { get { return (HTTPMethods)GetMethodType(m_Handle); } }
    /// <summary>Where the request is in its life.</summary>
    public HTTPRequestStates State { get { return (HTTPRequestStates)GetState(m_Handle); } }
    /// <summary>Free text that the caller attaches to the request; setting null stores "".</summary>
    public string Tag { get { return GetTag(m_Handle); } set { SetTag(m_Handle, value); } }

    /// <summary>Ends the request: no completion handler runs after it. Does nothing when it has ended already.</summary>
    public void Abort() { AbortRequest(m_Handle); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetUri(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetMethodType(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetState(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetTag(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetTag(long handle, string tag);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void AbortRequest(long handle);
}

/// <summary>The response that finished an <see cref="HTTPRequest"/>, as a completion handler receives it.</summary>
public partial class HTTPResponse : ShellHandle
{
}
