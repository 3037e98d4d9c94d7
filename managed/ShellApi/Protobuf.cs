using System;
using System.Runtime.CompilerServices;

/// <summary>
/// Encodes the game-server message classes (<see cref="ProtoMessage"/>) to their protobuf bytes and
/// back. Never throws: failures are logged as errors ("Serialize Failed: ...", "DeSerialize Failed:
/// ...") and give null. A received text field that is not valid UTF-8 keeps the message: U+FFFD
/// stands for each bad sequence and a warning names the field. Any thread, one message per thread.
/// </summary>
public static class ProtobufSerilizer
{
    /// <summary>The message's encoding; an empty array for null; null (logged) when message is no message class or cannot be encoded.</summary>
    public static byte[] Serialize(object message)
    {
        if (message == null) return new byte[0];
        ProtoMessage body = message as ProtoMessage;
        if (body == null)
        {
            LogUtils.LogError("Serialize Failed: " + new ArgumentException("not a message class: " + message.GetType()));
            return null;
        }
        body.Flush();
        return Encode(body.m_Handle);
    }

    /// <summary>All of msg decoded as one T; null (logged) when T is no message class or the bytes are no such message.</summary>
    public static T DeSerialize<T>(byte[] msg) where T : class
    {
        return DeSerialize(msg, typeof(T)) as T;
    }

    /// <summary>All of msg (null: no bytes) decoded as a new message of the given class; null (logged) when type is no concrete message class or the bytes are no such message.</summary>
    public static object DeSerialize(byte[] msg, Type type)
    {
        if (type == null || type.IsAbstract || !typeof(ProtoMessage).IsAssignableFrom(type))
        {
            LogUtils.LogError("DeSerialize Failed: " + new ArgumentException("not a message class: " + type));
            return null;
        }
        ProtoMessage message = (ProtoMessage)Activator.CreateInstance(type);
        if (!Decode(message.m_Handle, msg ?? new byte[0])) return null;
        message.Pull();
        return message;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern byte[] Encode(long handle);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool Decode(long handle, byte[] msg);
}
