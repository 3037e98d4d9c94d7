// The HTTP message layer (owned by MethodManager). Its members are declared by the HTTP message
// layer in its own partial declaration.
public sealed partial class NetWorkManager : ShellHandle
{
    internal NetWorkManager()
    {
    }
}
