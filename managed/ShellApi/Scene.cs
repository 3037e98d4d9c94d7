using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;

// The scene as script code sees it. Every member is main-thread only (InvalidOperationException
// elsewhere); using an object or component after it was destroyed raises
// ObjectDisposedException naming it. A SceneObject carries its object's identity; a component
// wrapper stands for the first component of its class on its object.
public partial class SceneObject
{
    internal SceneObject() { }

    // A new root object of the current scene.
    public SceneObject(string name) { m_Handle = Create(name); }

    internal static SceneObject Wrap(long id)
    {
        if (id == 0) return null;
        SceneObject o = new SceneObject();
        o.m_Handle = id;
        return o;
    }

    public string name { get { return GetName(m_Handle); } set { SetName(m_Handle, value); } }
    public bool activeSelf { get { return GetActive(m_Handle, false); } }
    public bool activeInHierarchy { get { return GetActive(m_Handle, true); } }
    public void SetActive(bool value) { SetActive(m_Handle, value); }
    public int layer { get { return GetLayer(m_Handle); } set { SetLayer(m_Handle, value); } }
    // Destroyed at the end of the frame, with its children.
    public bool isDestroyed { get { return IsDestroyed(m_Handle); } }

    public SceneObject parent { get { return Wrap(GetParent(m_Handle)); } }
    // Keeps the child's local layout values; null makes it a root.
    public void SetParent(SceneObject parent) { SetParent(m_Handle, parent == null ? 0 : parent.m_Handle); }
    public int childCount { get { return GetChildCount(m_Handle); } }
    public SceneObject GetChild(int index) { return Wrap(GetChild(m_Handle, index)); }
    // The descendant at a "/"-separated path of child names ("Panel/Button"), or null.
    public SceneObject Find(string path) { return Wrap(FindChild(m_Handle, path)); }
    // The first live object of that name, active in the hierarchy, or null.
    public static SceneObject FindByName(string name) { return Wrap(FindGlobal(name)); }
    // Destroys the object and its children at the end of the frame.
    public static void Destroy(SceneObject obj) { if (obj != null) DestroyObject(obj.m_Handle); }
    public void DontDestroyOnLoad() { KeepOnLoad(m_Handle); }

    // The shell's components by class: RectTransform, BaseImage, RadusImage, CircleImage, Text,
    // UIButtonExtension, ScrollRect, ShowLog, BaseBehaviour (use AddBehaviour for a script class).
    public T AddComponent<T>() where T : Component { return Component.Make<T>(AddByKind(m_Handle, typeof(T).Name)); }
    // The first component of class T, or null.
    public T GetComponent<T>() where T : Component
    {
        long id = HasKind(m_Handle, typeof(T).Name) ? m_Handle : 0;
        return id == 0 ? null : Component.Make<T>(id);
    }
    // A BaseBehaviour hosting a new object of the script class className (its Instantiate and
    // Awake run now).
    public BaseBehaviour AddBehaviour(string className)
    {
        return Component.Make<BaseBehaviour>(AddBehaviour(m_Handle, className));
    }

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

    // The object that carries this component.
    public SceneObject gameObject { get { return SceneObject.Wrap(Owner(m_Handle, Kind)); } }
    public bool enabled { get { return GetEnabled(m_Handle, Kind); } set { SetEnabled(m_Handle, Kind, value); } }
    // Destroys the component at the end of the frame.
    public static void Destroy(Component component) { if (component != null) DestroyComponent(component.m_Handle, component.Kind); }

    // Runs the enumerator on this component once per frame (see MethodManager.DoCoroutine) until
    // it ends, is stopped, or the component goes.
    public Coroutine StartCoroutine(IEnumerator routine)
    {
        if (routine == null) throw new ArgumentNullException("routine");
        Coroutine c = new Coroutine();
        c.m_Handle = Start(m_Handle, Kind, routine);
        c.m_Host = m_Handle;
        c.m_HostKind = Kind;
        return c;
    }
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

    // Stops the routine before its next step (routines of MethodManager.DoCoroutine run on the
    // root component). Stopping one that ended does nothing.
    public void Stop() { Stop(m_Host, m_HostKind, m_Handle); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Stop(long host, string kind, long routine);
}

// Text alignment in its rect.
public enum TextAnchor
{
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
}

// A text label: its content, font size and alignment (colour and raycast target: UIGraphic).
public sealed class Text : UIGraphic
{
    private Text() { }
    public string text { get { return GetText(m_Handle); } set { SetText(m_Handle, value); } }
    public int fontSize { get { return GetFontSize(m_Handle); } set { SetFontSize(m_Handle, value); } }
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
    // Whether pointer events may hit it.
    public bool raycastTarget { get { return GetRaycastTarget(m_Handle); } set { SetRaycastTarget(m_Handle, value); } }
    // The image's sprite: a solid white one, or none (BaseImage, RadusImage, CircleImage).
    public bool whiteSprite { get { return GetWhiteSprite(m_Handle); } set { SetWhiteSprite(m_Handle, value); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetRaycastTarget(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetRaycastTarget(long id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetWhiteSprite(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetWhiteSprite(long id, bool value);
}

public sealed partial class RectTransform
{
    // The pivot in canvas pixels (origin bottom-left).
    public Vector2 position { get { return Pair(5); } set { SetT(m_Handle, 5, value.x, value.y); } }
    // The rect's size in pixels.
    public Vector2 size { get { return Pair(6); } set { SetT(m_Handle, 6, value.x, value.y); } }
    // Scale and rotation (degrees, counter-clockwise) about the pivot; children follow.
    public Vector2 localScale { get { return Pair(7); } set { SetT(m_Handle, 7, value.x, value.y); } }
    public float rotation { get { return GetT(m_Handle, 8, 0); } set { SetT(m_Handle, 8, value, 0); } }
    // Whether a canvas point falls inside the rect (scale and rotation included).
    public bool Contains(Vector2 canvasPoint) { return Contains(m_Handle, canvasPoint.x, canvasPoint.y); }

    private Vector2 Pair(int slot) { return new Vector2(GetT(m_Handle, slot, 0), GetT(m_Handle, slot, 1)); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetT(long id, int slot, int axis);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetT(long id, int slot, float x, float y);

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Contains(long id, float x, float y);
}
