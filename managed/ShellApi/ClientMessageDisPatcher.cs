using System;
using System.Runtime.CompilerServices;

// The component that hands the host's messages, and the application's pause, focus, quit and
// network-error events, to its listeners as JSON text. m_Handle is its scene object's identity.
public sealed class ClientMessageDisPatcher : Component
{
    private ClientMessageDisPatcher(long id) { m_Handle = id; }

    // The live dispatcher, or null. Setting it makes that dispatcher the live one; null clears it.
    public static ClientMessageDisPatcher Singleton
    {
        get
        {
            long id = GetSingleton();
            return id == 0 ? null : new ClientMessageDisPatcher(id);
        }
        set { SetSingleton(value == null ? 0 : value.m_Handle); }
    }

    // The listener list itself: listeners added here receive each message in the order added.
    public ClientCallBackList ClientCallBackAction { get { return new ClientCallBackList(m_Handle); } }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern long GetSingleton();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void SetSingleton(long id);
}

// The listeners of one dispatcher. Remove takes away every listener equal to the one given (the
// same method on the same target). Using the list of a dispatcher that is gone raises
// ArgumentException.
public sealed class ClientCallBackList
{
    private readonly long m_Object;

    internal ClientCallBackList(long id) { m_Object = id; }

    public void Add(Action<string> listener) { AddListener(m_Object, listener); }
    public void Remove(Action<string> listener) { RemoveListener(m_Object, listener); }
    public int Count { get { return ListenerCount(m_Object); } }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void AddListener(long id, Action<string> listener);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void RemoveListener(long id, Action<string> listener);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern int ListenerCount(long id);
}
