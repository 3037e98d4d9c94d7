/// <summary>
/// Base class of the script classes that the shell drives on scene objects (the module's root
/// class <c>&lt;module&gt;.ClientApp</c>, and classes run by a BaseBehaviour). The shell creates
/// them by full name, hands them their <see cref="HotFixedObject"/> through
/// <see cref="Instantiate"/>, then calls the lifecycle methods below, on the main thread, in the
/// engine's frame order. An exception thrown by a lifecycle method is logged and reported to the
/// host ("OnUnityError").
/// </summary>
public abstract partial class HotFixAbsClass
{
    /// <summary>Script classes are created by the shell (parameterless constructor).</summary>
    protected HotFixAbsClass()
    {
    }

    /// <summary>First call after creation: the record naming the scene objects and components the class works with.</summary>
    public abstract void Instantiate(HotFixedObject obj);

    /// <summary>Right after <see cref="Instantiate"/>, when the object is created.</summary>
    public virtual void Awake()
    {
    }

    /// <summary>Once, before the first <see cref="Update"/>.</summary>
    public virtual void Start()
    {
    }

    /// <summary>Every frame.</summary>
    public virtual void Update()
    {
    }

    /// <summary>When the object is destroyed (the module's end, a scene change, a reload in place).</summary>
    public virtual void OnDestory()
    {
    }

    /// <summary>Every frame, after every <see cref="Update"/> of the frame.</summary>
    public virtual void LateUpdate()
    {
    }

    /// <summary>Every fixed time step (not forwarded to the module's root class).</summary>
    public virtual void FixedUpdate()
    {
    }
}
