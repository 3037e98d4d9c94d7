/// <summary>
/// Base class of the script classes that handle typed HTTP messages (named by
/// <c>MessageData.MsgAttribute</c>). The shell creates one per declared type when the module loads.
/// </summary>
public abstract partial class IMessageHandler
{
    /// <summary>
    /// Receives the request and the decoded answer (an object of the message type's class) on the
    /// main thread, and tells whether it handled them: the result reaches the sender's callback.
    /// An exception thrown here is logged and reported; neither callback then runs.
    /// </summary>
    public abstract bool Process(object request, object data);
}
