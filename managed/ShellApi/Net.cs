using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

/// <summary>
/// Base of the protobuf message classes of the game-server connection. Each object stands for
/// one native message, which the shell encodes, frames and decodes; fields are read and written
/// through the shell (a number reads 0 and a string null when unset; setting a string to null
/// clears it). Fields a received message carries beyond these classes stay with it and are
/// written back when it is sent again. Main thread only.
/// </summary>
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

    // A received message's native body belongs to the batch it was delivered with (the shell
    // makes such objects without a finalizer of their own); null for every other message.
    internal MessageBatch m_Batch;

    /// <summary>Hands the native message back to the shell, which frees it on the main thread.</summary>
    ~ProtoMessage()
    {
        long handle = m_Handle;
        m_Handle = 0;
        if (handle != 0 && m_Batch == null) Release(handle);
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

// The native bodies of received messages delivered one after another, which the shell frees
// together once no message object of the batch is left: a message a script keeps keeps its
// batch, and a stream of messages that nobody keeps costs one finalizer per batch, not one per
// message.
internal sealed class MessageBatch
{
    internal long m_Handle;

    ~MessageBatch()
    {
        long handle = m_Handle;
        m_Handle = 0;
        if (handle != 0) Release(handle);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void Release(long handle);
}

/// <summary>The login message, client to server, with <see cref="TcpMessage.MessageId.AUTH"/>.</summary>
public sealed class CSAuthMessage : ProtoMessage
{
    /// <summary>An empty message (every field unset).</summary>
    public CSAuthMessage() : base(Kind.CSAuthMessage)
    {
    }

    /// <summary>Field <c>origin</c> (1).</summary>
    public int origin { get { return (int)GetNumber(m_Handle, 1); } set { SetNumber(m_Handle, 1, value); } }
    /// <summary>Field <c>token</c> (2): the login credential; never logged by the shell.</summary>
    public string token { get { return GetText(m_Handle, 2); } set { SetText(m_Handle, 2, value); } }
    /// <summary>Field <c>app</c> (3).</summary>
    public int app { get { return (int)GetNumber(m_Handle, 3); } set { SetNumber(m_Handle, 3, value); } }
    /// <summary>Field <c>platform</c> (4).</summary>
    public int platform { get { return (int)GetNumber(m_Handle, 4); } set { SetNumber(m_Handle, 4, value); } }
    /// <summary>Field <c>version</c> (5).</summary>
    public uint version { get { return (uint)GetNumber(m_Handle, 5); } set { SetNumber(m_Handle, 5, value); } }
    /// <summary>Field <c>deviceId</c> (6).</summary>
    public string deviceId { get { return GetText(m_Handle, 6); } set { SetText(m_Handle, 6, value); } }
}

/// <summary>One key/value element of <see cref="CSCommandMessage.param"/>.</summary>
public sealed class Param : ProtoMessage
{
    /// <summary>An empty element (key and value unset).</summary>
    public Param() : base(Kind.Param)
    {
    }

    internal Param(long handle) : base(handle)
    {
    }

    /// <summary>Field <c>key</c> (1).</summary>
    public string key { get { return GetText(m_Handle, 1); } set { SetText(m_Handle, 1, value); } }
    /// <summary>Field <c>val</c> (2).</summary>
    public string val { get { return GetText(m_Handle, 2); } set { SetText(m_Handle, 2, value); } }
}

/// <summary>A command, client to server, with <see cref="TcpMessage.MessageId.COMMAND"/>.</summary>
public sealed class CSCommandMessage : ProtoMessage
{
    private readonly List<Param> m_Params = new List<Param>();

    /// <summary>An empty command (no name, no params).</summary>
    public CSCommandMessage() : base(Kind.CSCommandMessage)
    {
    }

    /// <summary>Field <c>cmd</c> (1): the command's name.</summary>
    public string cmd { get { return GetText(m_Handle, 1); } set { SetText(m_Handle, 1, value); } }
    /// <summary>
    /// The command's key/value elements, in order. The list is read when the message is sent: a
    /// null element then makes <see cref="SocketClient.SendMessage"/> raise ArgumentException.
    /// </summary>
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

/// <summary>A reply, server to client, with <see cref="TcpMessage.MessageId.SCCOMMONMESSAGE"/>.</summary>
public sealed class SCCommonMessage : ProtoMessage
{
    /// <summary>An empty message (every field unset).</summary>
    public SCCommonMessage() : base(Kind.SCCommonMessage)
    {
    }

    /// <summary>Field <c>code</c> (1).</summary>
    public uint code { get { return (uint)GetNumber(m_Handle, 1); } set { SetNumber(m_Handle, 1, value); } }
    /// <summary>Field <c>msg</c> (2).</summary>
    public string msg { get { return GetText(m_Handle, 2); } set { SetText(m_Handle, 2, value); } }
    /// <summary>Field <c>data</c> (3).</summary>
    public string data { get { return GetText(m_Handle, 3); } set { SetText(m_Handle, 3, value); } }

    /// <summary>The shell's text form of the message, as it logs it.</summary>
    public override string ToString() { return BodyText(m_Handle); }
}

/// <summary>A push, server to client, with <see cref="TcpMessage.MessageId.PUSH"/>.</summary>
public sealed class SCPushMessage : ProtoMessage
{
    /// <summary>An empty message (no text).</summary>
    public SCPushMessage() : base(Kind.SCPushMessage)
    {
    }

    /// <summary>Field <c>jsonStr</c> (1): the pushed JSON text.</summary>
    public string jsonStr { get { return GetText(m_Handle, 1); } set { SetText(m_Handle, 1, value); } }

    /// <summary>The shell's text form of the message, as it logs it.</summary>
    public override string ToString() { return BodyText(m_Handle); }
}

/// <summary>
/// The envelope that <see cref="SocketClient"/> sends and delivers: a message id and at most
/// one body (one of the <see cref="ProtoMessage"/> classes, or null).
/// </summary>
public class TcpMessage
{
    /// <summary>The id in a frame's header, which says what its body is.</summary>
    public enum MessageId
    {
        /// <summary>Login, client to server: a <see cref="CSAuthMessage"/>.</summary>
        AUTH = 1,
        /// <summary>A command, client to server: a <see cref="CSCommandMessage"/>.</summary>
        COMMAND = 2,
        /// <summary>The connection's heartbeat, which the client sends by itself.</summary>
        HEART_BEAT = 3,
        /// <summary>A push, server to client: an <see cref="SCPushMessage"/>.</summary>
        PUSH = 4,
        /// <summary>A reply, server to client: an <see cref="SCCommonMessage"/>.</summary>
        SCCOMMONMESSAGE = 5,
    }

    /// <summary>What the body is.</summary>
    public MessageId messageId;
    /// <summary>The body: a <see cref="ProtoMessage"/> subclass, or null for none.</summary>
    public object message;

    /// <summary>An envelope of <paramref name="messageId"/> carrying <paramref name="message"/>.</summary>
    public TcpMessage(MessageId messageId, object message)
    {
        this.messageId = messageId;
        this.message = message;
    }

    /// <summary>The id and the body's text form, for logs.</summary>
    public override string ToString()
    {
        return "messageId:" + messageId + "\nmessage:\n" + (message == null ? "" : message.ToString());
    }
}

/// <summary>
/// The TCP connection to the game server. One per process; script code reaches it through
/// <see cref="Singleton"/>. Every member runs on the main thread, and every callback into
/// script code runs there (in the frame loop).
/// </summary>
/// <remarks>
/// Bounds: a received frame whose body is longer than 16 MiB (16,777,216 bytes) ends the
/// connection (logged once with its id and length) and the client reconnects. Received messages
/// wait for the frame loop in a queue of at most 32 MiB of frames; while it is full the client
/// stops reading, so the server is held back. Frames waiting to be sent are bounded by 32 MiB
/// too: <see cref="SendMessage"/> throws when that queue is full (a single frame always fits an
/// empty queue). A string field that is not valid UTF-8 arrives with U+FFFD in place of its bad
/// bytes. The client sends a heartbeat every 60 s of game time. After a loss it makes at most
/// three attempts, 5 s apart, without blocking the frame loop; a connection that ends before the
/// server sent anything counts as a failed attempt; after the third the host hears "NetError"
/// once and the client waits for Connect. A peer that stops answering is found by TCP keepalive
/// (about 45 s) and treated as a loss.
/// </remarks>
public sealed class SocketClient : ShellHandle
{
    private static SocketClient s_Instance;

    private SocketClient()
    {
    }

    /// <summary>The shell's instance; null when the shell has none.</summary>
    public static SocketClient Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new SocketClient();
            return s_Instance;
        }
    }

    /// <summary>
    /// Connects to <paramref name="url"/>:<paramref name="port"/>, closing an existing connection
    /// first and giving up a reconnect under way. Blocks for up to about 5 seconds. The callbacks
    /// (any may be null) are kept for reconnects: <paramref name="successAction"/> and
    /// <paramref name="failedAction"/> report the outcome of each attempt, and
    /// <paramref name="disPatcherAction"/> receives each server message in arrival order; all run
    /// on the main thread, in the frame loop.
    /// </summary>
    /// <param name="url">A literal IPv4 address, or a host name behind "http://" or "https://".</param>
    /// <param name="port">The server's TCP port.</param>
    /// <param name="successAction">Called when an attempt connects.</param>
    /// <param name="failedAction">Called when an attempt fails or times out.</param>
    /// <param name="disPatcherAction">Called with each message received.</param>
    /// <returns>True when connected; false when the lookup or the connect failed.</returns>
    /// <exception cref="System.InvalidOperationException">The shell has no socket client.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool Connect(string url, int port, Action successAction, Action failedAction,
                               Action<TcpMessage> disPatcherAction);

    /// <summary>
    /// Frames the message and sends it, or queues it behind frames not yet sent; never waits for
    /// the network.
    /// </summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="c2s"/> is null.</exception>
    /// <exception cref="System.ArgumentException">The body is not one of the message classes, or a command's param list holds null.</exception>
    /// <exception cref="System.Exception">The body does not encode ("Serialize Failed: " is logged) or the send queue is full; nothing is queued.</exception>
    public void SendMessage(TcpMessage c2s)
    {
        if (c2s == null) throw new ArgumentNullException("c2s");
        ProtoMessage body = c2s.message as ProtoMessage;
        if (c2s.message != null && body == null) throw new ArgumentException("not a message class: " + c2s.message.GetType());
        if (body != null) body.Flush();
        SendFrame((int)c2s.messageId, body == null ? 0 : body.m_Handle);
    }

    /// <summary>
    /// Ends the connection (waiting at most 1 s for each of its threads) and stops a reconnect
    /// under way; messages already received stay queued. Runs no script code.
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Close();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void SendFrame(int messageId, long bodyHandle);
}
