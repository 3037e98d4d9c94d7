// Base class of the script classes that the shell drives on scene objects. The shell creates
// them by full name, hands them their HotFixedObject through Instantiate, then calls the
// lifecycle methods below by these exact names.
public abstract partial class HotFixAbsClass
{
    protected HotFixAbsClass()
    {
    }

    public abstract void Instantiate(HotFixedObject obj);

    public virtual void Awake()
    {
    }

    public virtual void Start()
    {
    }

    public virtual void Update()
    {
    }

    public virtual void OnDestory()
    {
    }

    public virtual void LateUpdate()
    {
    }

    public virtual void FixedUpdate()
    {
    }
}
