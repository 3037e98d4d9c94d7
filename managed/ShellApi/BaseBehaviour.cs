using System.Runtime.CompilerServices;

/// <summary>
/// The scene component that hosts a script class (a <see cref="HotFixAbsClass"/>) on a scene object.
/// Added with its record, it creates the class named there at once, hands it the record (the
/// component's own entry first) through Instantiate, calls Awake, and then forwards Start, Update,
/// LateUpdate, FixedUpdate and OnDestory; what the script class throws there is reported by the
/// engine, which goes on. A class once created is never created again. Main thread only.
/// </summary>
public sealed class BaseBehaviour : Component
{
    private BaseBehaviour(long id) { m_Handle = id; }

    /// <summary>The component on go, or null when go is null, gone or has none.</summary>
    public static BaseBehaviour Of(SceneObject go)
    {
        long id = go == null ? 0 : go.m_Handle;
        return Has(id) ? new BaseBehaviour(id) : null;
    }

    /// <summary>
    /// Adds the component to go with the record gameObjectList (entries keep their names and scene
    /// objects; their components are not carried over) and creates its script class.
    /// </summary>
    /// <exception cref="System.ArgumentException">go is null or its scene object is gone.</exception>
    public static BaseBehaviour AddTo(SceneObject go, HotFixedObject gameObjectList)
    {
        long id = UIWidgets.IdOf(go);
        string className = gameObjectList == null ? null : gameObjectList.hotFixedClassName;
        string[] names = null, keys = null, texts = null;
        long[] objects = null;
        if (gameObjectList != null && gameObjectList.datas != null)
        {
            names = new string[gameObjectList.datas.Length];
            objects = new long[names.Length];
            for (int i = 0; i < names.Length; i++)
            {
                HotFixedObject.HotFixedData d = gameObjectList.datas[i];
                names[i] = d == null ? null : d.objname;
                objects[i] = d == null || d.o == null ? 0 : d.o.m_Handle;
            }
        }
        if (gameObjectList != null && gameObjectList.values != null)
        {
            keys = new string[gameObjectList.values.Length];
            texts = new string[keys.Length];
            for (int i = 0; i < keys.Length; i++)
            {
                HotFixedObject.HotFixedValue v = gameObjectList.values[i];
                keys[i] = v == null ? "" : v.strKey;
                texts[i] = v == null ? "" : v.strValue;
            }
        }
        Add(id, className, names, objects, keys, texts);
        return new BaseBehaviour(id);
    }

    /// <summary>The hosted script class, created first when there is none; null when creation stopped (no class name, no script domain).</summary>
    /// <exception cref="System.ArgumentException">The scene object is gone or has no BaseBehaviour any more.</exception>
    public HotFixAbsClass HotFixClass { get { return GetHotFixClass(m_Handle); } }

    /// <summary>Runs the creation step again when the class does not exist yet (nothing once it does).</summary>
    /// <exception cref="System.ArgumentException">The scene object is gone or has no BaseBehaviour any more.</exception>
    public void Init() { InitBehaviour(m_Handle); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Has(long id);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void Add(long id, string className, string[] names, long[] objects, string[] keys, string[] texts);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern HotFixAbsClass GetHotFixClass(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void InitBehaviour(long id);
}
