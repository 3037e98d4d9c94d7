using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

/// <summary>
/// The component that hands the host's messages, and the application's pause, focus, quit and
/// network-error events, to its listeners as JSON text, on the main thread. Each message is
/// logged ("ClientCallBack:" and the text), then given to the listeners in order; a listener
/// that throws is logged and ends that message's dispatch. Pause, focus and quit arrive as
/// {"funName":"OnApplicationPause","bPause":"True"|"False"},
/// {"funName":"OnVisibleChange","isVisible":"1"|"0"} and {"funName":"OnApplicationQuit"}.
/// </summary>
public sealed class ClientMessageDisPatcher : Component
{
    private ClientMessageDisPatcher(long id) { m_Handle = id; }

    /// <summary>
    /// The live dispatcher, or null. Setting it makes that dispatcher the live one; null clears it.
    /// </summary>
    /// <exception cref="System.ArgumentException">The dispatcher set has no scene object any more.</exception>
    public static ClientMessageDisPatcher Singleton
    {
        get
        {
            long id = GetSingleton();
            return id == 0 ? null : new ClientMessageDisPatcher(id);
        }
        set { SetSingleton(value == null ? 0 : value.m_Handle); }
    }

    /// <summary>
    /// The listener list itself: listeners added here receive each message in the order added.
    /// </summary>
    public ClientCallBackList ClientCallBackAction { get { return new ClientCallBackList(m_Handle); } }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern long GetSingleton();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void SetSingleton(long id);
}

/// <summary>
/// The listeners of one dispatcher: the list itself (every read of
/// <see cref="ClientMessageDisPatcher.ClientCallBackAction"/> sees the same listeners). A
/// listener that the shell itself added reads as null. Main thread only. Using the list of a
/// dispatcher that is gone, or an index outside it, raises ArgumentException.
/// </summary>
public sealed class ClientCallBackList : IList<Action<string>>
{
    private readonly long m_Object;

    internal ClientCallBackList(long id) { m_Object = id; }

    /// <summary>Adds <paramref name="listener"/> at the end.</summary>
    /// <exception cref="System.ArgumentException"><paramref name="listener"/> is null.</exception>
    public void Add(Action<string> listener) { AddListener(m_Object, listener); }

    /// <summary>
    /// Removes every listener equal to <paramref name="listener"/> (the same method on the same
    /// target); does nothing for null or a listener not in the list.
    /// </summary>
    public void Remove(Action<string> listener) { RemoveListener(m_Object, listener); }

    // True when a listener equal to the one given was there.
    bool ICollection<Action<string>>.Remove(Action<string> listener)
    {
        int before = Count;
        RemoveListener(m_Object, listener);
        return Count != before;
    }

    /// <summary>The number of listeners, those the shell added included.</summary>
    public int Count { get { return ListenerCount(m_Object); } }
    /// <summary>False: the list can be changed.</summary>
    public bool IsReadOnly { get { return false; } }

    /// <summary>
    /// The listener at <paramref name="index"/> (null for one the shell added); setting replaces it.
    /// </summary>
    /// <exception cref="System.ArgumentException">The index is outside the list, or the value set is null.</exception>
    public Action<string> this[int index]
    {
        get { return ListenerAt(m_Object, index); }
        set
        {
            InsertListener(m_Object, index, value);
            RemoveListenerAt(m_Object, index + 1);
        }
    }

    /// <summary>Inserts <paramref name="listener"/> at <paramref name="index"/> (0 to Count).</summary>
    /// <exception cref="System.ArgumentException">The index is outside 0 to Count, or the listener is null.</exception>
    public void Insert(int index, Action<string> listener) { InsertListener(m_Object, index, listener); }
    /// <summary>Removes the listener at <paramref name="index"/>.</summary>
    /// <exception cref="System.ArgumentException">The index is outside the list.</exception>
    public void RemoveAt(int index) { RemoveListenerAt(m_Object, index); }
    /// <summary>Removes every listener, those the shell added included.</summary>
    public void Clear() { ClearListeners(m_Object); }

    /// <summary>The index of the first listener equal to <paramref name="listener"/>; -1 when there is none.</summary>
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

    /// <summary>Whether a listener equal to <paramref name="listener"/> is in the list.</summary>
    public bool Contains(Action<string> listener) { return IndexOf(listener) >= 0; }

    /// <summary>Copies the listeners into <paramref name="array"/> from <paramref name="arrayIndex"/> on.</summary>
    /// <exception cref="System.IndexOutOfRangeException">The array is too short.</exception>
    public void CopyTo(Action<string>[] array, int arrayIndex)
    {
        int n = Count;
        for (int i = 0; i < n; i++) array[arrayIndex + i] = this[i];
    }

    /// <summary>The listeners as they are when each one is reached (the count is read at each step).</summary>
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
