using System.Runtime.CompilerServices;

public abstract partial class HotFixAbsClass
{
    /// <summary>
    /// Attaches <paramref name="callback"/> to the UI events of kind <paramref name="eventType"/>
    /// on <paramref name="go"/>; adds an event trigger to it when it has none. Listeners of one kind
    /// run in the order they were added, on the main thread.
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ListenerEvent(SceneObject go, UIEventKind eventType, UIAction<UIEventData> callback);
}
