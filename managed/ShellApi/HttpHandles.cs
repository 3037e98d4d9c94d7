using System;

// The HTTP client's objects as script code sees them: one request and the response that
// finished it. Each carries the native handle of the shell's request or response.
public class HTTPRequest
{
    IntPtr m_Handle;
    public HTTPRequest(IntPtr handle) { m_Handle = handle; }
    public IntPtr Handle { get { return m_Handle; } }
}

public class HTTPResponse
{
    IntPtr m_Handle;
    public HTTPResponse(IntPtr handle) { m_Handle = handle; }
    public IntPtr Handle { get { return m_Handle; } }
}
