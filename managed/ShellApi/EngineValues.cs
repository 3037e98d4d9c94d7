// Value types of the engine that cross the boundary by value: vectors, colours and UI raycast
// hits. Their layout is the native one (32-bit floats and integers, in field order), so the shell
// passes a pointer to the native bytes.

/// <summary>A 2D vector or point (32-bit floats). Passed by value to and from the shell.</summary>
public struct Vector2
{
    /// <summary>The x component.</summary>
    public float x;
    /// <summary>The y component.</summary>
    public float y;
    /// <summary>A vector of the two components.</summary>
    public Vector2(float x, float y) { this.x = x; this.y = y; }
    /// <summary>"(x, y)".</summary>
    public override string ToString() { return "(" + x + ", " + y + ")"; }
}

/// <summary>A 4D vector (32-bit floats); a sprite's border uses x, y, z, w for left, bottom, right, top.</summary>
public struct Vector4
{
    /// <summary>The x component.</summary>
    public float x;
    /// <summary>The y component.</summary>
    public float y;
    /// <summary>The z component.</summary>
    public float z;
    /// <summary>The w component.</summary>
    public float w;
    /// <summary>A vector of the four components.</summary>
    public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }
    /// <summary>"(x, y, z, w)".</summary>
    public override string ToString() { return "(" + x + ", " + y + ", " + z + ", " + w + ")"; }
}

/// <summary>A 3D vector or point (32-bit floats). Passed by value to and from the shell.</summary>
public struct Vector3
{
    /// <summary>The x component.</summary>
    public float x;
    /// <summary>The y component.</summary>
    public float y;
    /// <summary>The z component.</summary>
    public float z;
    /// <summary>A vector of the three components.</summary>
    public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
    /// <summary>"(x, y, z)".</summary>
    public override string ToString() { return "(" + x + ", " + y + ", " + z + ")"; }
}

/// <summary>An RGBA colour, each channel from 0 to 1. Passed by value to and from the shell.</summary>
public struct Color
{
    /// <summary>Red, 0 to 1.</summary>
    public float r;
    /// <summary>Green, 0 to 1.</summary>
    public float g;
    /// <summary>Blue, 0 to 1.</summary>
    public float b;
    /// <summary>Alpha (opacity), 0 transparent to 1 opaque.</summary>
    public float a;
    /// <summary>A colour of the four channels.</summary>
    public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    /// <summary>"RGBA(r, g, b, a)".</summary>
    public override string ToString() { return "RGBA(" + r + ", " + g + ", " + b + ", " + a + ")"; }
}

/// <summary>One result of a UI raycast: where the pointer hit, how far, and the graphic's draw order.</summary>
public struct UIRaycastHit
{
    /// <summary>Where the ray hit, in screen coordinates.</summary>
    public Vector2 screenPosition;
    /// <summary>Distance from the camera to the hit.</summary>
    public float distance;
    /// <summary>Draw depth of the graphic that was hit (higher draws later, on top).</summary>
    public int depth;
    /// <summary>Sorting order of the graphic's canvas.</summary>
    public int sortingOrder;
}
