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
    // Removes the listeners added from script code that equal call (same method, same target).
    public void RemoveListener(UIAction call) { RemoveListener(m_Handle, m_Event, call); }
    public void RemoveAllListeners() { RemoveAllListeners(m_Handle, m_Event); }
    public int GetListenerCount() { return GetListenerCount(m_Handle, m_Event); }
    public void Invoke() { Invoke(m_Handle, m_Event); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void AddListener(long button, int ev, UIAction call);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void RemoveListener(long button, int ev, UIAction call);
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

    // The six events. Setting one gives it a copy of the listeners of the event assigned (of this
    // or another button); null leaves it without listeners.
    public ButtonClickedEvent onClick { get { return Event(0); } set { Assign(0, value); } }
    public ButtonClickedEvent onLongClick { get { return Event(1); } set { Assign(1, value); } }
    public ButtonClickedEvent onDown { get { return Event(2); } set { Assign(2, value); } }
    public ButtonClickedEvent onUp { get { return Event(3); } set { Assign(3, value); } }
    public ButtonClickedEvent onEnter { get { return Event(4); } set { Assign(4, value); } }
    public ButtonClickedEvent onExit { get { return Event(5); } set { Assign(5, value); } }

    // The primary button is held on this control; the pointer is over it; the engine time of
    // the press or of the last repeated long click.
    public bool isPointerDown { get { return GetIsPointerDown(m_Handle); } }
    public bool isPointerInside { get { return GetIsPointerInside(m_Handle); } }
    public float downTime { get { return GetDownTime(m_Handle); } }

    private ButtonClickedEvent Event(int ev) { return new ButtonClickedEvent(m_Handle, ev); }

    private void Assign(int ev, ButtonClickedEvent from)
    {
        if (from == null) SetEvent(m_Handle, ev, 0, 0);
        else SetEvent(m_Handle, ev, from.m_Handle, from.m_Event);
    }

    public float onLongWaitTime { get { return GetLongWaitTime(m_Handle); } set { SetLongWaitTime(m_Handle, value); } }
    public bool onLongContinue { get { return GetLongContinue(m_Handle); } set { SetLongContinue(m_Handle, value); } }
    public string clickAuidoName { get { return GetClickAudioName(m_Handle); } set { SetClickAudioName(m_Handle, value); } }
    // The label's text; null when the button has no label (setting it then does nothing).
    public string text { get { return GetText(m_Handle); } set { SetText(m_Handle, value); } }
    public bool isDown { get { return GetIsDown(m_Handle); } }
    public bool isEnter { get { return GetIsEnter(m_Handle); } }
    public bool interactable { get { return GetInteractable(m_Handle); } set { SetInteractable(m_Handle, value); } }

    // Adds a button to go (which should carry a graphic to be hit: see BaseImage.AddTo).
    public static UIButtonExtension AddTo(SceneObject go) { return new UIButtonExtension(Add(UIWidgets.IdOf(go), 0)); }

    // UI-building helpers: objects of the current scene, laid out by their RectTransform.
    // A canvas named "Canvas" on the UI layer, drawn over the screen.
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern SceneObject CreateNewUI();
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern SceneObject CreateUIElementRoot(string name, float w, float h);
    public static SceneObject CreateUIElementRoot(string name, Vector2 size) { return CreateUIElementRootOfSize(name, ref size); }
    // Sets the text colour of the object's label text to 50/255 grey, opaque.
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetDefaultTextValues(SceneObject textObject);

    // The first object named `name` (T = SceneObject), or the first such object's widget of type T
    // (a class with a static Of(SceneObject)); inactive objects included; null when none.
    public static T findRes<T>(string name) where T : class
    {
        SceneObject[] named = ObjectsNamed(name);
        if (typeof(T) == typeof(SceneObject)) return named.Length == 0 ? null : named[0] as T;
        System.Reflection.MethodInfo of = typeof(T).GetMethod("Of", new System.Type[] { typeof(SceneObject) });
        if (of == null) return null;
        foreach (SceneObject go in named)
        {
            T found = of.Invoke(null, new object[] { go }) as T;
            if (found != null) return found;
        }
        return null;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern SceneObject CreateUIObject(string name, SceneObject parent);
    // A label stretched over parent, centred, in dark grey.
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern SceneObject CreateUIText(string name, string text, SceneObject parent);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetParentAndAlign(SceneObject child, SceneObject parent);
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetLayerRecursively(SceneObject go, int layer);

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern long Add(long id, int kind);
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
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern SceneObject CreateUIElementRootOfSize(string name, ref Vector2 size);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern SceneObject[] ObjectsNamed(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetEvent(long id, int ev, long from, int fromEv);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetIsPointerDown(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetIsPointerInside(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetDownTime(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetInteractable(long id, bool value);
}

// Helpers shared by the widget classes.
internal static class UIWidgets
{
    internal static long IdOf(SceneObject go)
    {
        if (go == null || go.m_Handle == 0) throw new System.ArgumentException("no scene object");
        return go.m_Handle;
    }
}

// The drawn part of a widget: the first graphic of its scene object.
public abstract partial class UIGraphic : Component
{
    public Color color
    {
        get { Color c; GetColor(m_Handle, out c); return c; }
        set { SetColor(m_Handle, value.r, value.g, value.b, value.a); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void GetColor(long id, out Color c);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetColor(long id, float r, float g, float b, float a);
}

// A plain image: a quad over its rect in its colour (a sprite's texture when one is set).
public sealed class BaseImage : UIGraphic
{
    private BaseImage(long id) { m_Handle = id; }
    public static BaseImage AddTo(SceneObject go) { return new BaseImage(UIButtonExtension.Add(UIWidgets.IdOf(go), 1)); }
}

// The radar triangle of a scene object: the three corners' fractions of the radius (0 to 1).
public sealed class RadusImage : UIGraphic
{
    private RadusImage(long id) { m_Handle = id; }

    public static RadusImage Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new RadusImage(id) : null;
    }

    public static RadusImage AddTo(SceneObject go) { return new RadusImage(UIButtonExtension.Add(UIWidgets.IdOf(go), 2)); }

    public float firstPercent { get { return Get(m_Handle, 0); } set { Set(m_Handle, 0, value); } }
    public float secondePercent { get { return Get(m_Handle, 1); } set { Set(m_Handle, 1, value); } }
    public float thirdPercent { get { return Get(m_Handle, 2); } set { Set(m_Handle, 2, value); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float Get(long id, int corner);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Set(long id, int corner, float value);
}

// The disc or ring of a scene object: FillPercent is the swept fraction of a full turn.
public sealed class CircleImage : UIGraphic
{
    private CircleImage(long id) { m_Handle = id; }

    public static CircleImage Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new CircleImage(id) : null;
    }

    // A ring (fill false) of the given band width, or a disc.
    public static CircleImage AddTo(SceneObject go, bool fill, float thickness)
    {
        long id = UIButtonExtension.Add(UIWidgets.IdOf(go), 3);
        SetShape(id, fill, thickness);
        return new CircleImage(id);
    }

    public float FillPercent { get { return GetFillPercent(m_Handle); } set { SetFillPercent(m_Handle, value); } }
    public float fillPercent { get { return GetFillPercent(m_Handle); } set { SetFillPercent(m_Handle, value); } }
    // A filled disc (true) or a ring; the ring's width; segments of the full turn.
    public bool fill { get { return GetShape(m_Handle, 0) != 0; } set { SetShapeValue(m_Handle, 0, value ? 1 : 0); } }
    public float thickness { get { return GetShape(m_Handle, 1); } set { SetShapeValue(m_Handle, 1, value); } }
    public int segements { get { return (int)GetShape(m_Handle, 2); } set { SetShapeValue(m_Handle, 2, value); } }
    // Copies of the inner and outer points of the last mesh (the hit test's shape).
    public System.Collections.Generic.List<Vector3> innerVertices { get { return Points(Vertices(m_Handle, 0)); } }
    public System.Collections.Generic.List<Vector3> outterVertices { get { return Points(Vertices(m_Handle, 1)); } }

    private static System.Collections.Generic.List<Vector3> Points(float[] xyz)
    {
        var points = new System.Collections.Generic.List<Vector3>(xyz.Length / 3);
        for (int i = 0; i + 2 < xyz.Length; i += 3) points.Add(new Vector3(xyz[i], xyz[i + 1], xyz[i + 2]));
        return points;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetShape(long id, int what);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetShapeValue(long id, int what, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float[] Vertices(long id, int which);

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetShape(long id, bool fill, float thickness);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetFillPercent(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetFillPercent(long id, float value);
}

// Layout of a UI object (m_Handle is the object's identity): anchors and pivot as fractions of
// the parent's rect, size and position in pixels of the screen-space canvas.
public sealed partial class RectTransform : Component
{
    private RectTransform(long id) { m_Handle = id; }

    public static RectTransform Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new RectTransform(id) : null;
    }

    public Vector2 anchorMin { get { return GetPair(0); } set { Set(m_Handle, 0, value.x, value.y); } }
    public Vector2 anchorMax { get { return GetPair(1); } set { Set(m_Handle, 1, value.x, value.y); } }
    public Vector2 pivot { get { return GetPair(2); } set { Set(m_Handle, 2, value.x, value.y); } }
    public Vector2 sizeDelta { get { return GetPair(3); } set { Set(m_Handle, 3, value.x, value.y); } }
    public Vector2 anchoredPosition { get { return GetPair(4); } set { Set(m_Handle, 4, value.x, value.y); } }

    private Vector2 GetPair(int slot) { return new Vector2(Get(m_Handle, slot, 0), Get(m_Handle, slot, 1)); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float Get(long id, int slot, int axis);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Set(long id, int slot, float x, float y);
}

// A scroll view on a scene object, moving `content` (a child object) along its axes.
public class ScrollRect : Component
{
    internal ScrollRect(long id) { m_Handle = id; }

    public static ScrollRect AddTo(SceneObject go, SceneObject content, bool vertical)
    {
        return new ScrollRect(AddScroll(UIWidgets.IdOf(go), UIWidgets.IdOf(content), vertical, 0, 0));
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern long AddScroll(long id, long content, bool vertical, int kind, long parent);
}

// A scroll view that hands drags across its direction to parentScroll (see VHScrollRect).
public sealed class VHScrollRect : ScrollRect
{
    private VHScrollRect(long id) : base(id) { }

    public static VHScrollRect AddTo(SceneObject go, SceneObject content, bool vertical, ScrollRect parentScroll)
    {
        long parent = parentScroll == null ? 0 : parentScroll.m_Handle;
        return new VHScrollRect(AddScroll(UIWidgets.IdOf(go), UIWidgets.IdOf(content), vertical, 1, parent));
    }

    public static VHScrollRect Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new VHScrollRect(id) : null;
    }

    // The enclosing scroll view that receives drags across this view's direction.
    public ScrollRect parentScroll
    {
        get { long id = GetParentScroll(m_Handle); return id == 0 ? null : new ScrollRect(id); }
        set { SetParentScroll(m_Handle, value == null ? 0 : value.m_Handle); }
    }

    // The looping list view that also receives them, or null.
    public ScrollListView loopView
    {
        get { long id = GetLoopView(m_Handle); return id == 0 ? null : new ScrollListView { m_Handle = id }; }
        set { SetLoopView(m_Handle, value == null ? 0 : value.m_Handle); }
    }

    // Whether the current gesture belongs to this view (decided at drag start), and whether it
    // scrolls vertically (fixed when it starts).
    public bool isSelf { get { return GetIsSelf(m_Handle); } }
    public bool isVertical { get { return GetIsVertical(m_Handle); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetParentScroll(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetParentScroll(long id, long parent);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetLoopView(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetLoopView(long id, long view);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetIsSelf(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetIsVertical(long id);
}

// The on-screen log console (development builds).
public sealed partial class ShowLog : Component
{
    private ShowLog(long id) { m_Handle = id; }
    public static ShowLog AddTo(SceneObject go) { return new ShowLog(UIButtonExtension.Add(UIWidgets.IdOf(go), 4)); }
}
