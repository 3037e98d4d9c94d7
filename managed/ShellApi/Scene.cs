using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;

/// <remarks>
/// Every member of the scene API is main-thread only (InvalidOperationException elsewhere, or
/// when no engine runs); using an object or component after it was destroyed raises
/// ObjectDisposedException naming it. A SceneObject carries its object's identity; a component
/// wrapper stands for the first component of its class on its object.
/// </remarks>
public partial class SceneObject
{
    internal SceneObject() { }

    /// <summary>Creates a new root object named <paramref name="name"/> in the current scene.</summary>
    public SceneObject(string name) { m_Handle = Create(name); }

    internal static SceneObject Wrap(long id)
    {
        if (id == 0) return null;
        SceneObject o = new SceneObject();
        o.m_Handle = id;
        return o;
    }

    /// <summary>The object's name.</summary>
    public string name { get { return GetName(m_Handle); } set { SetName(m_Handle, value); } }
    /// <summary>The object's own active flag.</summary>
    public bool activeSelf { get { return GetActive(m_Handle, false); } }
    /// <summary>Whether the object and all its parents are active.</summary>
    public bool activeInHierarchy { get { return GetActive(m_Handle, true); } }
    /// <summary>Sets the object's own active flag.</summary>
    public void SetActive(bool value) { SetActive(m_Handle, value); }
    /// <summary>The object's layer (its children keep theirs; see UIButtonExtension.SetLayerRecursively).</summary>
    public int layer { get { return GetLayer(m_Handle); } set { SetLayer(m_Handle, value); } }
    /// <summary>
    /// True once the object is gone (an object is destroyed at the end of the frame, with its
    /// children). Raises nothing for a destroyed object.
    /// </summary>
    public bool isDestroyed { get { return IsDestroyed(m_Handle); } }

    /// <summary>The parent, or null for a root object.</summary>
    public SceneObject parent { get { return Wrap(GetParent(m_Handle)); } }
    /// <summary>Moves the object under <paramref name="parent"/>, keeping its local layout values; null makes it a root.</summary>
    public void SetParent(SceneObject parent) { SetParent(m_Handle, parent == null ? 0 : parent.m_Handle); }
    /// <summary>The number of children.</summary>
    public int childCount { get { return GetChildCount(m_Handle); } }
    /// <summary>The child at <paramref name="index"/>, in order.</summary>
    /// <exception cref="System.ArgumentException">The index is outside 0 to childCount - 1.</exception>
    public SceneObject GetChild(int index) { return Wrap(GetChild(m_Handle, index)); }
    /// <summary>The descendant at a "/"-separated path of child names ("Panel/Button"), or null.</summary>
    public SceneObject Find(string path) { return Wrap(FindChild(m_Handle, path)); }
    /// <summary>The first live object named <paramref name="name"/> that is active in the hierarchy, or null.</summary>
    public static SceneObject FindByName(string name) { return Wrap(FindGlobal(name)); }
    /// <summary>Destroys the object and its children at the end of the frame; does nothing for null.</summary>
    public static void Destroy(SceneObject obj) { if (obj != null) DestroyObject(obj.m_Handle); }
    /// <summary>Keeps the object when another scene is loaded (it applies to the object's root: the whole hierarchy moves together).</summary>
    public void DontDestroyOnLoad() { KeepOnLoad(m_Handle); }

    /// <summary>
    /// Adds a shell component by class, or returns the one of that class the object has:
    /// RectTransform, BaseImage, RadusImage, CircleImage, Text, UIButtonExtension, ScrollRect,
    /// VHScrollRect, ShowLog or BaseBehaviour (use <see cref="AddBehaviour(string)"/> for a script class).
    /// UI classes add a RectTransform first when the object has none.
    /// </summary>
    /// <exception cref="System.ArgumentException">T is no shell component class, or is UIGraphic itself.</exception>
    public T AddComponent<T>() where T : Component { return Component.Make<T>(AddByKind(m_Handle, typeof(T).Name)); }
    /// <summary>The first component of class T, or null.</summary>
    /// <exception cref="System.ArgumentException">T is no shell component class.</exception>
    public T GetComponent<T>() where T : Component
    {
        long id = HasKind(m_Handle, typeof(T).Name) ? m_Handle : 0;
        return id == 0 ? null : Component.Make<T>(id);
    }
    /// <summary>
    /// Adds a BaseBehaviour hosting a new object of the script class <paramref name="className"/>;
    /// its Instantiate and Awake run now.
    /// </summary>
    /// <exception cref="System.ArgumentException">The object already has a BaseBehaviour.</exception>
    public BaseBehaviour AddBehaviour(string className)
    {
        return Component.Make<BaseBehaviour>(AddBehaviour(m_Handle, className));
    }

    /// <summary>"SceneObject " and the object's identity.</summary>
    public override string ToString() { return "SceneObject " + m_Handle; }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long Create(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetName(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetName(long id, string value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetActive(long id, bool inHierarchy);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetActive(long id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetLayer(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetLayer(long id, int value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool IsDestroyed(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetParent(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetParent(long id, long parent);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetChildCount(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetChild(long id, int index);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long FindChild(long id, string path);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long FindGlobal(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void DestroyObject(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void KeepOnLoad(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern long AddByKind(long id, string kind);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool HasKind(long id, string kind);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long AddBehaviour(long id, string className);
}

public partial class Component
{
    internal static T Make<T>(long id) where T : Component
    {
        T c = (T)FormatterServices.GetUninitializedObject(typeof(T));
        c.m_Handle = id;
        return c;
    }

    private string Kind { get { return GetType().Name; } }

    /// <summary>The object that carries this component.</summary>
    public SceneObject gameObject { get { return SceneObject.Wrap(Owner(m_Handle, Kind)); } }
    /// <summary>Whether the component is enabled: its frame hooks run only while it is enabled and its object active.</summary>
    public bool enabled { get { return GetEnabled(m_Handle, Kind); } set { SetEnabled(m_Handle, Kind, value); } }
    /// <summary>Destroys the component at the end of the frame; does nothing for null.</summary>
    public static void Destroy(Component component) { if (component != null) DestroyComponent(component.m_Handle, component.Kind); }

    /// <summary>
    /// Runs <paramref name="routine"/> on this component once per frame (see
    /// <see cref="MethodManager.DoCoroutine"/>) until it ends, is stopped, or the component goes.
    /// </summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="routine"/> is null.</exception>
    public Coroutine StartCoroutine(IEnumerator routine)
    {
        if (routine == null) throw new ArgumentNullException("routine");
        Coroutine c = new Coroutine();
        c.m_Handle = Start(m_Handle, Kind, routine);
        c.m_Host = m_Handle;
        c.m_HostKind = Kind;
        return c;
    }
    /// <summary>Stops <paramref name="routine"/> before its next step; does nothing for null.</summary>
    public void StopCoroutine(Coroutine routine) { if (routine != null) routine.Stop(); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long Owner(long id, string kind);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetEnabled(long id, string kind);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetEnabled(long id, string kind, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void DestroyComponent(long id, string kind);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long Start(long id, string kind, IEnumerator routine);
}

public sealed partial class Coroutine
{
    internal long m_Host;
    internal string m_HostKind;

    /// <summary>
    /// Stops the routine before its next step (routines of <see cref="MethodManager.DoCoroutine"/>
    /// run on the root component). Stopping one that ended does nothing.
    /// </summary>
    public void Stop() { Stop(m_Host, m_HostKind, m_Handle); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Stop(long host, string kind, long routine);
}

/// <summary>Text alignment in its rect.</summary>
public enum TextAnchor
{
    /// <summary>Top left.</summary>
    UpperLeft = 0,
    /// <summary>Top centre.</summary>
    UpperCenter = 1,
    /// <summary>Top right.</summary>
    UpperRight = 2,
    /// <summary>Middle left.</summary>
    MiddleLeft = 3,
    /// <summary>Middle centre.</summary>
    MiddleCenter = 4,
    /// <summary>Middle right.</summary>
    MiddleRight = 5,
    /// <summary>Bottom left.</summary>
    LowerLeft = 6,
    /// <summary>Bottom centre.</summary>
    LowerCenter = 7,
    /// <summary>Bottom right.</summary>
    LowerRight = 8,
}

/// <summary>A text label: its content, font size and alignment (colour and raycast target: <see cref="UIGraphic"/>).</summary>
public sealed class Text : UIGraphic
{
    private Text() { }
    /// <summary>The label's text; setting null shows nothing.</summary>
    public string text { get { return GetText(m_Handle); } set { SetText(m_Handle, value); } }
    /// <summary>The font size in pixels.</summary>
    public int fontSize { get { return GetFontSize(m_Handle); } set { SetFontSize(m_Handle, value); } }
    /// <summary>Where the text sits in its rect.</summary>
    /// <exception cref="System.ArgumentException">Set to a value that is no TextAnchor.</exception>
    public TextAnchor alignment { get { return (TextAnchor)GetAlignment(m_Handle); } set { SetAlignment(m_Handle, (int)value); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetText(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetText(long id, string value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetFontSize(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetFontSize(long id, int value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetAlignment(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetAlignment(long id, int value);
}

public abstract partial class UIGraphic
{
    /// <summary>Whether pointer events may hit the graphic.</summary>
    public bool raycastTarget { get { return GetRaycastTarget(m_Handle); } set { SetRaycastTarget(m_Handle, value); } }
    /// <summary>Whether the image has a sprite (any, see <see cref="sprite"/>); setting true gives it a solid white one, false removes it.</summary>
    /// <exception cref="System.ArgumentException">The graphic is no image (BaseImage, RadusImage, CircleImage).</exception>
    public bool whiteSprite { get { return GetWhiteSprite(m_Handle); } set { SetWhiteSprite(m_Handle, value); } }
    /// <summary>The image's sprite, or null (a plain quad in its colour); equal to the sprite last set.</summary>
    /// <exception cref="System.ArgumentException">The graphic is no image (BaseImage, RadusImage, CircleImage).</exception>
    /// <exception cref="System.ObjectDisposedException">The sprite set was released.</exception>
    public Sprite sprite
    {
        get { return Sprite.Wrap(GetSprite(m_Handle)); }
        set { SetSprite(m_Handle, value == null ? 0 : value.m_Handle); GC.KeepAlive(value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetRaycastTarget(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetRaycastTarget(long id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetWhiteSprite(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetWhiteSprite(long id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetSprite(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetSprite(long id, long sprite);
}

public sealed partial class RectTransform
{
    /// <summary>The pivot in canvas pixels (origin bottom-left).</summary>
    public Vector2 position { get { return Pair(5); } set { SetT(m_Handle, 5, value.x, value.y); } }
    /// <summary>The rect's size in pixels.</summary>
    public Vector2 size { get { return Pair(6); } set { SetT(m_Handle, 6, value.x, value.y); } }
    /// <summary>Scale about the pivot; children follow.</summary>
    public Vector2 localScale { get { return Pair(7); } set { SetT(m_Handle, 7, value.x, value.y); } }
    /// <summary>Rotation in degrees, counter-clockwise, about the pivot; children follow.</summary>
    public float rotation { get { return GetT(m_Handle, 8, 0); } set { SetT(m_Handle, 8, value, 0); } }
    /// <summary>Whether a canvas point falls inside the rect (scale and rotation included).</summary>
    public bool Contains(Vector2 canvasPoint) { return Contains(m_Handle, canvasPoint.x, canvasPoint.y); }

    private Vector2 Pair(int slot) { return new Vector2(GetT(m_Handle, slot, 0), GetT(m_Handle, slot, 1)); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetT(long id, int slot, int axis);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetT(long id, int slot, float x, float y);

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Contains(long id, float x, float y);
}
