// The HTTP client's objects as script code sees them: one request, and the response that
// finished it.
public partial class HTTPRequest : ShellHandle
{
}

public partial class HTTPResponse : ShellHandle
{
}
