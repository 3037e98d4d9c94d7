using System.Runtime.CompilerServices;

public abstract partial class HotFixAbsClass
{
    // Attaches callback to the UI events of kind eventType on go; adds an event trigger to go
    // when it has none. Listeners of one kind run in the order they were added.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ListenerEvent(SceneObject go, UIEventKind eventType, UIAction<UIEventData> callback);
}
