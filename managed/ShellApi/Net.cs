using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

// Base of the protobuf message classes of the game-server connection. Each object stands for one
// native message, which the shell encodes, frames and decodes; fields are read and written
// through the shell. Fields a received message carries beyond these classes stay with it.
public abstract class ProtoMessage : ShellHandle
{
    internal enum Kind { CSAuthMessage = 1, CSCommandMessage, Param, SCCommonMessage, SCPushMessage }

    internal ProtoMessage(Kind kind)
    {
        m_Handle = Create((int)kind);
    }

    // An object for a native message that the shell already holds in `handle`.
    internal ProtoMessage(long handle)
    {
        m_Handle = handle;
    }

    ~ProtoMessage()
    {
        long handle = m_Handle;
        m_Handle = 0;
        if (handle != 0) Release(handle);
    }

    // Brings the native message up to date before it is sent (lists kept on this side).
    internal virtual void Flush()
    {
    }

    // Brings the lists kept on this side up to date after the native message was decoded.
    internal virtual void Pull()
    {
    }

    // Copies of a decoded command's param elements, each in a handle of its own.
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern long[] ParamHandles(long handle);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern long Create(int kind);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void Release(long handle);

    // The value of field `number` (0 when unset), and setters; a null string clears the field.
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern long GetNumber(long handle, int number);

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern void SetNumber(long handle, int number, long value);

    // null when the field is absent.
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern string GetText(long handle, int number);

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern void SetText(long handle, int number, string value);

    // The shell's text form of a received message.
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern string BodyText(long handle);

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern void SetParams(long handle, long[] paramHandles);
}

// Client to server, with TcpMessage.MessageId.AUTH.
public sealed class CSAuthMessage : ProtoMessage
{
    public CSAuthMessage() : base(Kind.CSAuthMessage)
    {
    }

    public int origin { get { return (int)GetNumber(m_Handle, 1); } set { SetNumber(m_Handle, 1, value); } }
    // The login credential; never logged by the shell.
    public string token { get { return GetText(m_Handle, 2); } set { SetText(m_Handle, 2, value); } }
    public int app { get { return (int)GetNumber(m_Handle, 3); } set { SetNumber(m_Handle, 3, value); } }
    public int platform { get { return (int)GetNumber(m_Handle, 4); } set { SetNumber(m_Handle, 4, value); } }
    public uint version { get { return (uint)GetNumber(m_Handle, 5); } set { SetNumber(m_Handle, 5, value); } }
    public string deviceId { get { return GetText(m_Handle, 6); } set { SetText(m_Handle, 6, value); } }
}

// One key/value element of CSCommandMessage.param.
public sealed class Param : ProtoMessage
{
    public Param() : base(Kind.Param)
    {
    }

    internal Param(long handle) : base(handle)
    {
    }

    public string key { get { return GetText(m_Handle, 1); } set { SetText(m_Handle, 1, value); } }
    public string val { get { return GetText(m_Handle, 2); } set { SetText(m_Handle, 2, value); } }
}

// Client to server, with TcpMessage.MessageId.COMMAND. Add Param elements to `param`.
public sealed class CSCommandMessage : ProtoMessage
{
    private readonly List<Param> m_Params = new List<Param>();

    public CSCommandMessage() : base(Kind.CSCommandMessage)
    {
    }

    public string cmd { get { return GetText(m_Handle, 1); } set { SetText(m_Handle, 1, value); } }
    public List<Param> param { get { return m_Params; } }

    internal override void Flush()
    {
        long[] handles = new long[m_Params.Count];
        for (int i = 0; i < handles.Length; ++i) handles[i] = m_Params[i] == null ? 0 : m_Params[i].m_Handle;
        SetParams(m_Handle, handles);
    }

    internal override void Pull()
    {
        m_Params.Clear();
        foreach (long handle in ParamHandles(m_Handle)) m_Params.Add(new Param(handle));
    }
}

// Server to client, with TcpMessage.MessageId.SCCOMMONMESSAGE.
public sealed class SCCommonMessage : ProtoMessage
{
    public SCCommonMessage() : base(Kind.SCCommonMessage)
    {
    }

    public uint code { get { return (uint)GetNumber(m_Handle, 1); } set { SetNumber(m_Handle, 1, value); } }
    public string msg { get { return GetText(m_Handle, 2); } set { SetText(m_Handle, 2, value); } }
    public string data { get { return GetText(m_Handle, 3); } set { SetText(m_Handle, 3, value); } }

    public override string ToString() { return BodyText(m_Handle); }
}

// Server to client, with TcpMessage.MessageId.PUSH.
public sealed class SCPushMessage : ProtoMessage
{
    public SCPushMessage() : base(Kind.SCPushMessage)
    {
    }

    public string jsonStr { get { return GetText(m_Handle, 1); } set { SetText(m_Handle, 1, value); } }

    public override string ToString() { return BodyText(m_Handle); }
}

// The envelope that SocketClient sends and delivers: a message id and at most one body.
public class TcpMessage
{
    public enum MessageId { AUTH = 1, COMMAND = 2, HEART_BEAT = 3, PUSH = 4, SCCOMMONMESSAGE = 5 }

    public MessageId messageId;
    public object message;

    public TcpMessage(MessageId messageId, object message)
    {
        this.messageId = messageId;
        this.message = message;
    }

    public override string ToString()
    {
        return "messageId:" + messageId + "\nmessage:\n" + (message == null ? "" : message.ToString());
    }
}

// The TCP connection to the game server. One per process; script code reaches it through
// Singleton. Callbacks run on the main thread.
// Bounds: a received frame whose body is longer than 16 MiB (16,777,216 bytes) ends the
// connection (logged once with its id and length) and the client reconnects. Received messages
// wait for the frame loop in a queue of at most 32 MiB of frames; while it is full the client
// stops reading, so the server is held back. Frames waiting to be sent are bounded by 32 MiB too:
// SendMessage throws when that queue is full (a single frame always fits an empty queue).
// A string field that is not valid UTF-8 arrives with U+FFFD in place of its bad bytes.
// After a loss the client makes at most three attempts, 5 s apart, without blocking the frame
// loop; a connection that ends before the server sent anything counts as a failed attempt; after
// the third the host hears "NetError" once. A peer that stops answering is found by TCP keepalive
// (about 45 s) and treated as a loss.
public sealed class SocketClient : ShellHandle
{
    private static SocketClient s_Instance;

    private SocketClient()
    {
    }

    // The shell's instance; null when the shell has none.
    public static SocketClient Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new SocketClient();
            return s_Instance;
        }
    }

    // url: a literal IPv4 address, or a host name behind "http://" or "https://". Blocks for up
    // to about 5 seconds; true when connected. Any callback may be null.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool Connect(string url, int port, Action successAction, Action failedAction,
                               Action<TcpMessage> disPatcherAction);

    // Frames and queues the message; the body must be one of the message classes, or null.
    public void SendMessage(TcpMessage c2s)
    {
        if (c2s == null) throw new ArgumentNullException("c2s");
        ProtoMessage body = c2s.message as ProtoMessage;
        if (c2s.message != null && body == null) throw new ArgumentException("not a message class: " + c2s.message.GetType());
        if (body != null) body.Flush();
        SendFrame((int)c2s.messageId, body == null ? 0 : body.m_Handle);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Close();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void SendFrame(int messageId, long bodyHandle);
}
