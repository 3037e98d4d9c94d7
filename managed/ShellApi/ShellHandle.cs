// Base of the managed classes that stand for shell objects (scene objects, components, messages,
// time lines ...). The shell sets m_Handle to the identity of its native object; script code never
// reads it. A handle whose native object is gone has m_Handle 0.
public abstract class ShellHandle
{
    internal long m_Handle;

    public bool IsAlive { get { return m_Handle != 0; } }
}

// A scene object of the engine (name, layer, active flag, parent and children, components).
public partial class SceneObject : ShellHandle
{
}

// A component on a scene object.
public partial class Component : ShellHandle
{
}

// A routine started by MethodManager.DoCoroutine, advanced by the engine once per frame.
public sealed partial class Coroutine : ShellHandle
{
}
