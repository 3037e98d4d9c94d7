// Base class of the script classes that handle HTTP messages: Process receives the request and
// the decoded response and tells whether it handled them.
public abstract partial class IMessageHandler
{
    public abstract bool Process(object request, object data);
}
