/// <summary>
/// Base of the managed classes that stand for shell objects (scene objects, components, messages,
/// time lines ...). The shell sets the handle to the identity of its native object; a handle
/// whose native object is gone is not alive.
/// </summary>
public abstract class ShellHandle
{
    internal long m_Handle;

    /// <summary>Whether the shell object behind this handle is still there.</summary>
    public bool IsAlive { get { return m_Handle != 0; } }
}

/// <summary>A scene object of the engine (name, layer, active flag, parent and children, components). Main thread only.</summary>
public partial class SceneObject : ShellHandle
{
}

/// <summary>A component on a scene object. Main thread only.</summary>
public partial class Component : ShellHandle
{
}

/// <summary>A routine started by <see cref="MethodManager.DoCoroutine"/>, advanced by the engine once per frame.</summary>
public sealed partial class Coroutine : ShellHandle
{
}
