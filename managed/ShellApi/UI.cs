using System.Runtime.CompilerServices;

/// <summary>
/// A listener list of a <see cref="UIButtonExtension"/> (click, long click, down, up, enter or
/// exit). Listeners run on the main thread in the order they were added. Every member raises
/// ArgumentException when the button's scene object is gone.
/// </summary>
public sealed class ButtonClickedEvent : ShellHandle
{
    internal int m_Event;

    internal ButtonClickedEvent(long button, int ev)
    {
        m_Handle = button;
        m_Event = ev;
    }

    /// <summary>Adds <paramref name="call"/> at the end of the list.</summary>
    /// <exception cref="System.ArgumentException"><paramref name="call"/> is null, or the button is gone.</exception>
    public void AddListener(UIAction call) { AddListener(m_Handle, m_Event, call); }
    /// <summary>
    /// Removes the listeners added from script code that equal <paramref name="call"/> (same
    /// method, same target); does nothing for null or a listener not in the list.
    /// </summary>
    public void RemoveListener(UIAction call) { RemoveListener(m_Handle, m_Event, call); }
    /// <summary>Removes every listener, including those the shell added.</summary>
    public void RemoveAllListeners() { RemoveAllListeners(m_Handle, m_Event); }
    /// <summary>The number of listeners in the list.</summary>
    public int GetListenerCount() { return GetListenerCount(m_Handle, m_Event); }
    /// <summary>
    /// Calls the listeners present when it starts, in order (one added or removed meanwhile takes
    /// effect from the next call). A listener's exception reaches the caller and the later
    /// listeners do not run.
    /// </summary>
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

/// <summary>
/// The extended button of a scene object: reports click, long click, down, up, enter and exit.
/// Only the primary button (left mouse button or a touch) counts; click, down, up and the long
/// press need the control active and interactable, enter and exit only active. Main thread
/// only. Using a button whose scene object is gone raises ArgumentException.
/// </summary>
public sealed class UIButtonExtension : Component
{
    private UIButtonExtension(long id) { m_Handle = id; }

    /// <summary>The button of <paramref name="go"/>; null when it carries none, or for null.</summary>
    public static UIButtonExtension Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new UIButtonExtension(id) : null;
    }

    /// <summary>
    /// Raised when the button is pressed and released over it. Setting an event gives it a copy
    /// of the listeners of the event assigned (of this or another button); null leaves it without
    /// listeners.
    /// </summary>
    public ButtonClickedEvent onClick { get { return Event(0); } set { Assign(0, value); } }
    /// <summary>
    /// Raised once the button has been held longer than <see cref="onLongWaitTime"/>, and again
    /// after each further wait when <see cref="onLongContinue"/> is set (at most once a frame).
    /// </summary>
    public ButtonClickedEvent onLongClick { get { return Event(1); } set { Assign(1, value); } }
    /// <summary>Raised when the primary button goes down over the button.</summary>
    public ButtonClickedEvent onDown { get { return Event(2); } set { Assign(2, value); } }
    /// <summary>Raised when the primary button that went down over the button comes up.</summary>
    public ButtonClickedEvent onUp { get { return Event(3); } set { Assign(3, value); } }
    /// <summary>Raised when the pointer enters the button's rect.</summary>
    public ButtonClickedEvent onEnter { get { return Event(4); } set { Assign(4, value); } }
    /// <summary>Raised when the pointer leaves the button's rect.</summary>
    public ButtonClickedEvent onExit { get { return Event(5); } set { Assign(5, value); } }

    /// <summary>Whether the primary button is held on this control.</summary>
    public bool isPointerDown { get { return GetIsPointerDown(m_Handle); } }
    /// <summary>Whether the pointer is over this control.</summary>
    public bool isPointerInside { get { return GetIsPointerInside(m_Handle); } }
    /// <summary>The engine time (scaled) of the press or of the last repeated long click.</summary>
    public float downTime { get { return GetDownTime(m_Handle); } }

    private ButtonClickedEvent Event(int ev) { return new ButtonClickedEvent(m_Handle, ev); }

    private void Assign(int ev, ButtonClickedEvent from)
    {
        if (from == null) SetEvent(m_Handle, ev, 0, 0);
        else SetEvent(m_Handle, ev, from.m_Handle, from.m_Event);
    }

    /// <summary>
    /// Seconds of scaled engine time the button must be held for a long click (default 1.5; a
    /// negative value counts as 0).
    /// </summary>
    public float onLongWaitTime { get { return GetLongWaitTime(m_Handle); } set { SetLongWaitTime(m_Handle, value); } }
    /// <summary>Whether a held button repeats the long click after each further wait.</summary>
    public bool onLongContinue { get { return GetLongContinue(m_Handle); } set { SetLongContinue(m_Handle, value); } }
    /// <summary>The name of the sound of a click; null is stored as an empty string.</summary>
    public string clickAuidoName { get { return GetClickAudioName(m_Handle); } set { SetClickAudioName(m_Handle, value); } }
    /// <summary>
    /// The label's text (the text of the child named "Text", else of the first child); null when
    /// the button has no label, and setting it then does nothing. Setting null stores "".
    /// </summary>
    public string text { get { return GetText(m_Handle); } set { SetText(m_Handle, value); } }
    /// <summary>The same as <see cref="isPointerDown"/>.</summary>
    public bool isDown { get { return GetIsDown(m_Handle); } }
    /// <summary>The same as <see cref="isPointerInside"/>.</summary>
    public bool isEnter { get { return GetIsEnter(m_Handle); } }
    /// <summary>Whether the button reacts to clicks, presses and the long press.</summary>
    public bool interactable { get { return GetInteractable(m_Handle); } set { SetInteractable(m_Handle, value); } }

    /// <summary>
    /// Adds a button to <paramref name="go"/> (which should carry a graphic to be hit: see
    /// <see cref="BaseImage.AddTo"/>), or returns the one it has.
    /// </summary>
    /// <exception cref="System.ArgumentException"><paramref name="go"/> is null or gone.</exception>
    public static UIButtonExtension AddTo(SceneObject go) { return new UIButtonExtension(Add(UIWidgets.IdOf(go), 0)); }

    /// <summary>
    /// Creates a canvas named "Canvas" on the UI layer, drawn over the screen, with a scaler and
    /// a raycaster; the UI-building helpers create objects of the current scene, laid out by their
    /// RectTransform. Main thread only.
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern SceneObject CreateNewUI();
    /// <summary>Creates a root UI object named <paramref name="name"/> whose RectTransform is <paramref name="w"/> by <paramref name="h"/> pixels.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern SceneObject CreateUIElementRoot(string name, float w, float h);
    /// <summary>Creates a root UI object named <paramref name="name"/> whose RectTransform has the given size.</summary>
    public static SceneObject CreateUIElementRoot(string name, Vector2 size) { return CreateUIElementRootOfSize(name, ref size); }
    /// <summary>Sets the text colour of the object's label text to 50/255 grey, opaque.</summary>
    /// <exception cref="System.ArgumentException">The object is null, gone or has no text.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetDefaultTextValues(SceneObject textObject);

    /// <summary>
    /// The first object named <paramref name="name"/> (T = SceneObject), or the first such
    /// object's widget of type T (a class with a static Of(SceneObject)), in creation order,
    /// inactive objects included; null when there is none or T has no Of.
    /// </summary>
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
    /// <summary>
    /// Creates a UI object (with a RectTransform) named <paramref name="name"/> under
    /// <paramref name="parent"/>, on the parent's layer; a root object when parent is null.
    /// </summary>
    /// <exception cref="System.ArgumentException"><paramref name="parent"/> is gone.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern SceneObject CreateUIObject(string name, SceneObject parent);
    /// <summary>
    /// Creates a label showing <paramref name="text"/> (null shows nothing) stretched over
    /// <paramref name="parent"/>, centred, in dark grey.
    /// </summary>
    /// <exception cref="System.ArgumentException"><paramref name="parent"/> is gone.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern SceneObject CreateUIText(string name, string text, SceneObject parent);
    /// <summary>
    /// Makes <paramref name="child"/> a child of <paramref name="parent"/>, keeping its local
    /// layout values, and moves it and its descendants to the parent's layer; does nothing when
    /// either is null.
    /// </summary>
    /// <exception cref="System.ArgumentException">An object is gone.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetParentAndAlign(SceneObject child, SceneObject parent);
    /// <summary>Sets the layer of <paramref name="go"/> and of all its descendants; does nothing for null.</summary>
    /// <exception cref="System.ArgumentException"><paramref name="go"/> is gone.</exception>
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

/// <summary>
/// The drawn part of a widget: the first graphic of its scene object. Main thread only.
/// </summary>
public abstract partial class UIGraphic : Component
{
    /// <summary>The graphic's colour, multiplied into what it draws.</summary>
    /// <exception cref="System.ArgumentException">The scene object is gone or has no graphic.</exception>
    public Color color
    {
        get { Color c; GetColor(m_Handle, out c); return c; }
        set { SetColor(m_Handle, value.r, value.g, value.b, value.a); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void GetColor(long id, out Color c);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetColor(long id, float r, float g, float b, float a);
}

/// <summary>A plain image: a quad over its rect in its colour (a sprite's texture when one is set).</summary>
public sealed class BaseImage : UIGraphic
{
    private BaseImage(long id) { m_Handle = id; }
    /// <summary>Adds an image to <paramref name="go"/>, or returns the one it has.</summary>
    /// <exception cref="System.ArgumentException"><paramref name="go"/> is null or gone.</exception>
    public static BaseImage AddTo(SceneObject go) { return new BaseImage(UIButtonExtension.Add(UIWidgets.IdOf(go), 1)); }
    /// <summary>How the sprite covers the rect (Simple by default; Sliced needs a sprite with a border).</summary>
    /// <exception cref="System.ArgumentException">Set to a value that is no ImageType.</exception>
    public ImageType type { get { return (ImageType)GetImageType(m_Handle); } set { SetImageType(m_Handle, (int)value); } }
    /// <summary>Sizes the rect to the sprite's size in pixels; does nothing without a sprite.</summary>
    public void SetNativeSize() { SetNativeSize(m_Handle); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetImageType(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetImageType(long id, int value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetNativeSize(long id);
}

/// <summary>
/// The radar triangle of a scene object: the three corners' fractions of the radius (0 to 1).
/// Using it when its scene object is gone raises ArgumentException.
/// </summary>
public sealed class RadusImage : UIGraphic
{
    private RadusImage(long id) { m_Handle = id; }

    /// <summary>The radar triangle of <paramref name="go"/>; null when it carries none, or for null.</summary>
    public static RadusImage Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new RadusImage(id) : null;
    }

    /// <summary>Adds a radar triangle to <paramref name="go"/>, or returns the one it has.</summary>
    /// <exception cref="System.ArgumentException"><paramref name="go"/> is null or gone.</exception>
    public static RadusImage AddTo(SceneObject go) { return new RadusImage(UIButtonExtension.Add(UIWidgets.IdOf(go), 2)); }

    /// <summary>The first corner's fraction of the radius; setting it redraws the triangle.</summary>
    public float firstPercent { get { return Get(m_Handle, 0); } set { Set(m_Handle, 0, value); } }
    /// <summary>The second corner's fraction of the radius.</summary>
    public float secondePercent { get { return Get(m_Handle, 1); } set { Set(m_Handle, 1, value); } }
    /// <summary>The third corner's fraction of the radius.</summary>
    public float thirdPercent { get { return Get(m_Handle, 2); } set { Set(m_Handle, 2, value); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float Get(long id, int corner);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Set(long id, int corner, float value);
}

/// <summary>
/// The disc or ring of a scene object. Using it when its scene object is gone raises
/// ArgumentException.
/// </summary>
public sealed class CircleImage : UIGraphic
{
    private CircleImage(long id) { m_Handle = id; }

    /// <summary>The circle of <paramref name="go"/>; null when it carries none, or for null.</summary>
    public static CircleImage Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new CircleImage(id) : null;
    }

    /// <summary>
    /// Adds a circle to <paramref name="go"/> (or takes the one it has) and makes it a ring of
    /// band width <paramref name="thickness"/> (<paramref name="fill"/> false) or a disc.
    /// </summary>
    /// <exception cref="System.ArgumentException"><paramref name="go"/> is null or gone.</exception>
    public static CircleImage AddTo(SceneObject go, bool fill, float thickness)
    {
        long id = UIButtonExtension.Add(UIWidgets.IdOf(go), 3);
        SetShape(id, fill, thickness);
        return new CircleImage(id);
    }

    /// <summary>The swept fraction of a full turn.</summary>
    public float FillPercent { get { return GetFillPercent(m_Handle); } set { SetFillPercent(m_Handle, value); } }
    /// <summary>The same as <see cref="FillPercent"/>.</summary>
    public float fillPercent { get { return GetFillPercent(m_Handle); } set { SetFillPercent(m_Handle, value); } }
    /// <summary>A filled disc (true) or a ring.</summary>
    public bool fill { get { return GetShape(m_Handle, 0) != 0; } set { SetShapeValue(m_Handle, 0, value ? 1 : 0); } }
    /// <summary>The ring's band width in pixels.</summary>
    public float thickness { get { return GetShape(m_Handle, 1); } set { SetShapeValue(m_Handle, 1, value); } }
    /// <summary>The number of segments of the full turn.</summary>
    public int segements { get { return (int)GetShape(m_Handle, 2); } set { SetShapeValue(m_Handle, 2, value); } }
    /// <summary>A copy of the inner points of the last mesh (the hit test's shape).</summary>
    public System.Collections.Generic.List<Vector3> innerVertices { get { return Points(Vertices(m_Handle, 0)); } }
    /// <summary>A copy of the outer points of the last mesh (the hit test's shape).</summary>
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

/// <summary>
/// Layout of a UI object: anchors and pivot as fractions of the parent's rect, size and
/// position in pixels of the screen-space canvas. Setting a value rebuilds the object's
/// graphics. Main thread only; using it when its scene object is gone raises ArgumentException.
/// </summary>
public sealed partial class RectTransform : Component
{
    private RectTransform(long id) { m_Handle = id; }

    /// <summary>The RectTransform of <paramref name="go"/>; null when it has none, or for null.</summary>
    public static RectTransform Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new RectTransform(id) : null;
    }

    /// <summary>The lower left anchor, as a fraction of the parent's rect.</summary>
    public Vector2 anchorMin { get { return GetPair(0); } set { Set(m_Handle, 0, value.x, value.y); } }
    /// <summary>The upper right anchor, as a fraction of the parent's rect.</summary>
    public Vector2 anchorMax { get { return GetPair(1); } set { Set(m_Handle, 1, value.x, value.y); } }
    /// <summary>The point the rect is placed and turned about, as a fraction of its own rect.</summary>
    public Vector2 pivot { get { return GetPair(2); } set { Set(m_Handle, 2, value.x, value.y); } }
    /// <summary>The size in pixels beyond the distance between the anchors.</summary>
    public Vector2 sizeDelta { get { return GetPair(3); } set { Set(m_Handle, 3, value.x, value.y); } }
    /// <summary>The pivot's position in pixels relative to the anchors.</summary>
    public Vector2 anchoredPosition { get { return GetPair(4); } set { Set(m_Handle, 4, value.x, value.y); } }

    private Vector2 GetPair(int slot) { return new Vector2(Get(m_Handle, slot, 0), Get(m_Handle, slot, 1)); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float Get(long id, int slot, int axis);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Set(long id, int slot, float x, float y);
}

/// <summary>A scroll view on a scene object, moving its content (a child object) along one axis. Main thread only.</summary>
public class ScrollRect : Component
{
    internal ScrollRect(long id) { m_Handle = id; }

    /// <summary>
    /// Adds a scroll view to <paramref name="go"/> (or takes the one it has) that moves
    /// <paramref name="content"/> vertically or, when <paramref name="vertical"/> is false,
    /// horizontally.
    /// </summary>
    /// <exception cref="System.ArgumentException">An object is null or gone, or <paramref name="content"/> has no RectTransform.</exception>
    public static ScrollRect AddTo(SceneObject go, SceneObject content, bool vertical)
    {
        return new ScrollRect(AddScroll(UIWidgets.IdOf(go), UIWidgets.IdOf(content), vertical, 0, 0));
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern long AddScroll(long id, long content, bool vertical, int kind, long parent);
}

/// <summary>
/// A scroll view that hands drags across its direction to <see cref="parentScroll"/> (and to
/// <see cref="loopView"/>). Using it when its scene object is gone raises ArgumentException.
/// </summary>
public sealed class VHScrollRect : ScrollRect
{
    private VHScrollRect(long id) : base(id) { }

    /// <summary>
    /// Adds a nested scroll view to <paramref name="go"/> moving <paramref name="content"/>,
    /// handing cross drags to <paramref name="parentScroll"/> (may be null). When
    /// <paramref name="go"/> already has a scroll view that one is configured instead.
    /// </summary>
    /// <exception cref="System.ArgumentException">An object is null or gone, or <paramref name="content"/> has no RectTransform.</exception>
    public static VHScrollRect AddTo(SceneObject go, SceneObject content, bool vertical, ScrollRect parentScroll)
    {
        long parent = parentScroll == null ? 0 : parentScroll.m_Handle;
        return new VHScrollRect(AddScroll(UIWidgets.IdOf(go), UIWidgets.IdOf(content), vertical, 1, parent));
    }

    /// <summary>The nested scroll view of <paramref name="go"/>; null when it has none, or for null.</summary>
    public static VHScrollRect Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new VHScrollRect(id) : null;
    }

    /// <summary>The enclosing scroll view that receives drags across this view's direction, or null.</summary>
    public ScrollRect parentScroll
    {
        get { long id = GetParentScroll(m_Handle); return id == 0 ? null : new ScrollRect(id); }
        set { SetParentScroll(m_Handle, value == null ? 0 : value.m_Handle); }
    }

    /// <summary>The looping list view that also receives them, or null.</summary>
    public ScrollListView loopView
    {
        get { long id = GetLoopView(m_Handle); return id == 0 ? null : new ScrollListView { m_Handle = id }; }
        set { SetLoopView(m_Handle, value == null ? 0 : value.m_Handle); }
    }

    /// <summary>Whether the current gesture belongs to this view (decided at drag start).</summary>
    public bool isSelf { get { return GetIsSelf(m_Handle); } }
    /// <summary>Whether the current gesture scrolls vertically (fixed when it starts).</summary>
    public bool isVertical { get { return GetIsVertical(m_Handle); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetParentScroll(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetParentScroll(long id, long parent);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetLoopView(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetLoopView(long id, long view);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetIsSelf(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetIsVertical(long id);
}

/// <summary>
/// The on-screen log console of development builds: a toggle button in the top right corner
/// and a panel of the last log entries, coloured by level.
/// </summary>
public sealed partial class ShowLog : Component
{
    private ShowLog(long id) { m_Handle = id; }
    /// <summary>Adds the console to <paramref name="go"/>, or returns the one it has.</summary>
    /// <exception cref="System.ArgumentException"><paramref name="go"/> is null or gone.</exception>
    public static ShowLog AddTo(SceneObject go) { return new ShowLog(UIButtonExtension.Add(UIWidgets.IdOf(go), 4)); }
}
