// Value types of the engine that cross the boundary by value: vectors, colours and UI raycast
// hits. Their layout is the native one (32-bit floats and integers, in field order), so the shell
// passes a pointer to the native bytes.
public struct Vector2
{
    public float x, y;
    public Vector2(float x, float y) { this.x = x; this.y = y; }
    public override string ToString() { return "(" + x + ", " + y + ")"; }
}

public struct Vector3
{
    public float x, y, z;
    public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
    public override string ToString() { return "(" + x + ", " + y + ", " + z + ")"; }
}

public struct Color
{
    public float r, g, b, a;
    public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    public override string ToString() { return "RGBA(" + r + ", " + g + ", " + b + ", " + a + ")"; }
}

// One result of a UI raycast: where the pointer hit, how far, and the draw depth of the graphic.
public struct UIRaycastHit
{
    public Vector2 screenPosition;
    public float distance;
    public int depth;
    public int sortingOrder;
}
