using System;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;

/// <summary>
/// A picture that images show (<see cref="UIGraphic.sprite"/>): a rectangle of a texture decoded
/// from a PNG image, with a pivot and a border for sliced drawing (<see cref="ImageType.Sliced"/>).
/// Sprites made from one another share their texture. Main thread only (InvalidOperationException
/// elsewhere).
/// </summary>
public sealed class Sprite : ShellHandle
{
    private Sprite(long handle) { m_Handle = handle; }

    internal static Sprite Wrap(long handle) { return handle == 0 ? null : new Sprite(handle); }

    /// <summary>Releases the shell's reference held for this object (images keep theirs).</summary>
    ~Sprite()
    {
        long handle = m_Handle;
        m_Handle = 0;
        if (handle != 0) Release(handle);
    }

    /// <summary>A sprite over the whole of the PNG image <paramref name="png"/>; <paramref name="name"/> names it in errors.</summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="png"/> is null.</exception>
    /// <exception cref="System.ArgumentException">The bytes are no PNG image, a damaged one, or one over 8192 pixels on a side (the message names the image).</exception>
    public static Sprite FromPng(byte[] png, string name)
    {
        if (png == null) throw new ArgumentNullException("png");
        return new Sprite(FromPngBytes(png, name));
    }

    /// <summary>A sprite over the whole of the PNG file at <paramref name="path"/> (for example one the module downloaded).</summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="path"/> is null.</exception>
    /// <exception cref="System.ArgumentException">The file is missing or unreadable, or no PNG image, a damaged one, or too large (the message names the file).</exception>
    public static Sprite Load(string path)
    {
        if (path == null) throw new ArgumentNullException("path");
        return new Sprite(LoadFile(path));
    }

    /// <summary>
    /// A sprite over the whole of the PNG image that <paramref name="assembly"/> (a module built
    /// with <c>-resource:</c>) carries as the resource <paramref name="resourceName"/>: such an
    /// image comes with the module and is checked with it.
    /// </summary>
    /// <exception cref="System.ArgumentNullException">An argument is null.</exception>
    /// <exception cref="System.ArgumentException">The assembly has no such resource, or it is no readable PNG image.</exception>
    public static Sprite FromResource(Assembly assembly, string resourceName)
    {
        if (assembly == null) throw new ArgumentNullException("assembly");
        if (resourceName == null) throw new ArgumentNullException("resourceName");
        using (Stream stream = assembly.GetManifestResourceStream(resourceName))
        {
            if (stream == null) throw new ArgumentException("the module has no resource \"" + resourceName + "\"");
            MemoryStream bytes = new MemoryStream();
            stream.CopyTo(bytes);
            return FromPng(bytes.ToArray(), resourceName);
        }
    }

    /// <summary>
    /// A sprite over <paramref name="rect"/> (pixels of the texture, origin bottom-left) of this
    /// sprite's texture, with a <paramref name="pivot"/> (0 to 1 across its rect) and a
    /// <paramref name="border"/> in pixels (x left, y bottom, z right, w top): for atlases and
    /// sliced frames.
    /// </summary>
    /// <exception cref="System.ArgumentException">The rect is empty or leaves the texture, or the border is negative or wider than the rect.</exception>
    public Sprite Slice(Rect rect, Vector2 pivot, Vector4 border)
    {
        return new Sprite(SliceOf(m_Handle, null, rect.x, rect.y, rect.width, rect.height, pivot.x, pivot.y,
                                  border.x, border.y, border.z, border.w));
    }

    /// <summary>The name given at creation (the file or resource name for those).</summary>
    public string name { get { return GetName(m_Handle); } }
    /// <summary>Its rectangle in the texture, in pixels (origin bottom-left); its size is the sprite's size.</summary>
    public Rect rect { get { return new Rect(GetValue(m_Handle, 0), GetValue(m_Handle, 1), GetValue(m_Handle, 2), GetValue(m_Handle, 3)); } }
    /// <summary>The pivot, 0 to 1 across the rect ((0.5, 0.5), the centre, unless sliced otherwise).</summary>
    public Vector2 pivot { get { return new Vector2(GetValue(m_Handle, 4), GetValue(m_Handle, 5)); } }
    /// <summary>The border in pixels that sliced images keep unscaled: x left, y bottom, z right, w top.</summary>
    public Vector4 border { get { return new Vector4(GetValue(m_Handle, 6), GetValue(m_Handle, 7), GetValue(m_Handle, 8), GetValue(m_Handle, 9)); } }
    /// <summary>The width of the whole texture in pixels.</summary>
    public int textureWidth { get { return (int)GetValue(m_Handle, 10); } }
    /// <summary>The height of the whole texture in pixels.</summary>
    public int textureHeight { get { return (int)GetValue(m_Handle, 11); } }

    /// <summary>Whether <paramref name="obj"/> is a Sprite object for the same sprite (an image's sprite read back is equal to the one set).</summary>
    public override bool Equals(object obj)
    {
        Sprite other = obj as Sprite;
        return other != null && Same(m_Handle, other.m_Handle);
    }
    /// <summary>The same for equal sprites.</summary>
    public override int GetHashCode() { return name.GetHashCode(); }
    /// <summary>Whether both are null or stand for the same sprite.</summary>
    public static bool operator ==(Sprite a, Sprite b)
    {
        if (ReferenceEquals(a, b)) return true;
        if (ReferenceEquals(a, null) || ReferenceEquals(b, null)) return false;
        return a.Equals(b);
    }
    /// <summary>The opposite of ==.</summary>
    public static bool operator !=(Sprite a, Sprite b) { return !(a == b); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long FromPngBytes(byte[] png, string name);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long LoadFile(string path);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long SliceOf(long handle, string name, float x, float y, float w, float h, float px, float py, float left, float bottom, float right, float top);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern string GetName(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetValue(long handle, int which);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Same(long a, long b);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Release(long handle);
}

/// <summary>How a <see cref="BaseImage"/> covers its rect with its sprite.</summary>
public enum ImageType
{
    /// <summary>The whole sprite stretched over the rect.</summary>
    Simple = 0,
    /// <summary>Nine parts: the sprite's border kept unscaled (corners as they are, edges stretched along their side, the centre both ways).</summary>
    Sliced = 1,
}
