using System.Runtime.CompilerServices;

// A listener list of a UIButtonExtension (click, long click, down, up, enter or exit). Listeners
// run in the order they were added.
public sealed class ButtonClickedEvent : ShellHandle
{
    internal int m_Event;

    internal ButtonClickedEvent(long button, int ev)
    {
        m_Handle = button;
        m_Event = ev;
    }

    public void AddListener(UIAction call) { AddListener(m_Handle, m_Event, call); }
    public void RemoveAllListeners() { RemoveAllListeners(m_Handle, m_Event); }
    public int GetListenerCount() { return GetListenerCount(m_Handle, m_Event); }
    public void Invoke() { Invoke(m_Handle, m_Event); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void AddListener(long button, int ev, UIAction call);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void RemoveAllListeners(long button, int ev);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern int GetListenerCount(long button, int ev);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void Invoke(long button, int ev);
}

// The extended button of a scene object (m_Handle is the object's identity). Of(go) is null when
// the object carries no button; using a button whose object is gone raises ArgumentException.
public sealed class UIButtonExtension : Component
{
    private UIButtonExtension(long id) { m_Handle = id; }

    public static UIButtonExtension Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new UIButtonExtension(id) : null;
    }

    public ButtonClickedEvent onClick { get { return new ButtonClickedEvent(m_Handle, 0); } }
    public ButtonClickedEvent onLongClick { get { return new ButtonClickedEvent(m_Handle, 1); } }
    public ButtonClickedEvent onDown { get { return new ButtonClickedEvent(m_Handle, 2); } }
    public ButtonClickedEvent onUp { get { return new ButtonClickedEvent(m_Handle, 3); } }
    public ButtonClickedEvent onEnter { get { return new ButtonClickedEvent(m_Handle, 4); } }
    public ButtonClickedEvent onExit { get { return new ButtonClickedEvent(m_Handle, 5); } }

    public float onLongWaitTime { get { return GetLongWaitTime(m_Handle); } set { SetLongWaitTime(m_Handle, value); } }
    public bool onLongContinue { get { return GetLongContinue(m_Handle); } set { SetLongContinue(m_Handle, value); } }
    public string clickAuidoName { get { return GetClickAudioName(m_Handle); } set { SetClickAudioName(m_Handle, value); } }
    // The label's text; null when the button has no label (setting it then does nothing).
    public string text { get { return GetText(m_Handle); } set { SetText(m_Handle, value); } }
    public bool isDown { get { return GetIsDown(m_Handle); } }
    public bool isEnter { get { return GetIsEnter(m_Handle); } }
    public bool interactable { get { return GetInteractable(m_Handle); } set { SetInteractable(m_Handle, value); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetLongWaitTime(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetLongWaitTime(long id, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetLongContinue(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetLongContinue(long id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetClickAudioName(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetClickAudioName(long id, string value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetText(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetText(long id, string value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetIsDown(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetIsEnter(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetInteractable(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetInteractable(long id, bool value);
}

// The radar triangle of a scene object: the three corners' fractions of the radius (0 to 1).
public sealed class RadusImage : Component
{
    private RadusImage(long id) { m_Handle = id; }

    public static RadusImage Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new RadusImage(id) : null;
    }

    public float firstPercent { get { return Get(m_Handle, 0); } set { Set(m_Handle, 0, value); } }
    public float secondePercent { get { return Get(m_Handle, 1); } set { Set(m_Handle, 1, value); } }
    public float thirdPercent { get { return Get(m_Handle, 2); } set { Set(m_Handle, 2, value); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float Get(long id, int corner);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Set(long id, int corner, float value);
}

// The disc or ring of a scene object: FillPercent is the swept fraction of a full turn.
public sealed class CircleImage : Component
{
    private CircleImage(long id) { m_Handle = id; }

    public static CircleImage Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new CircleImage(id) : null;
    }

    public float FillPercent { get { return GetFillPercent(m_Handle); } set { SetFillPercent(m_Handle, value); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetFillPercent(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetFillPercent(long id, float value);
}
