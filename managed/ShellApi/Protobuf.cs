using System;
using System.Runtime.CompilerServices;

// Encodes the game-server message classes to their protobuf bytes and back. Failures are logged
// by the shell ("Serialize Failed: ...", "DeSerialize Failed: ...") and give null.
public static class ProtobufSerilizer
{
    // The message's encoding; an absent message gives an empty array.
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

    // All of msg decoded as one T.
    public static T DeSerialize<T>(byte[] msg) where T : class
    {
        return DeSerialize(msg, typeof(T)) as T;
    }

    // All of msg decoded as one message of the given class.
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
