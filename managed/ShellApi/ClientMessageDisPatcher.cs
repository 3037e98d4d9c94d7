using System;
using System.Collections;
using System.Collections.Generic;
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

// The listeners of one dispatcher: the list itself (every read of ClientCallBackAction sees the
// same listeners). Remove takes away every listener equal to the one given (the same method on
// the same target). A listener that the shell itself added reads as null. Using the list of a
// dispatcher that is gone, or an index outside it, raises ArgumentException.
public sealed class ClientCallBackList : IList<Action<string>>
{
    private readonly long m_Object;

    internal ClientCallBackList(long id) { m_Object = id; }

    public void Add(Action<string> listener) { AddListener(m_Object, listener); }

    public void Remove(Action<string> listener) { RemoveListener(m_Object, listener); }

    // True when a listener equal to the one given was there.
    bool ICollection<Action<string>>.Remove(Action<string> listener)
    {
        int before = Count;
        RemoveListener(m_Object, listener);
        return Count != before;
    }

    public int Count { get { return ListenerCount(m_Object); } }
    public bool IsReadOnly { get { return false; } }

    public Action<string> this[int index]
    {
        get { return ListenerAt(m_Object, index); }
        set
        {
            InsertListener(m_Object, index, value);
            RemoveListenerAt(m_Object, index + 1);
        }
    }

    public void Insert(int index, Action<string> listener) { InsertListener(m_Object, index, listener); }
    public void RemoveAt(int index) { RemoveListenerAt(m_Object, index); }
    public void Clear() { ClearListeners(m_Object); }

    public int IndexOf(Action<string> listener)
    {
        int n = Count;
        for (int i = 0; i < n; i++)
        {
            Action<string> at = this[i];
            if (at != null && at.Equals(listener)) return i;
        }
        return -1;
    }

    public bool Contains(Action<string> listener) { return IndexOf(listener) >= 0; }

    public void CopyTo(Action<string>[] array, int arrayIndex)
    {
        int n = Count;
        for (int i = 0; i < n; i++) array[arrayIndex + i] = this[i];
    }

    // The listeners as they are when each one is reached.
    public IEnumerator<Action<string>> GetEnumerator()
    {
        for (int i = 0; i < Count; i++) yield return this[i];
    }

    IEnumerator IEnumerable.GetEnumerator() { return GetEnumerator(); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void AddListener(long id, Action<string> listener);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void RemoveListener(long id, Action<string> listener);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern int ListenerCount(long id);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void InsertListener(long id, int index, Action<string> listener);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern Action<string> ListenerAt(long id, int index);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void RemoveListenerAt(long id, int index);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void ClearListeners(long id);
}
