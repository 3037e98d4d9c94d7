using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;

/// <summary>A colour of four 8-bit channels.</summary>
public struct Color32
{
    /// <summary>The red channel.</summary>
    public byte r;
    /// <summary>The green channel.</summary>
    public byte g;
    /// <summary>The blue channel.</summary>
    public byte b;
    /// <summary>The alpha channel (255: opaque).</summary>
    public byte a;
    /// <summary>A colour of those channels.</summary>
    public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    /// <summary>"RGBA(r, g, b, a)" with the channels in decimal.</summary>
    public override string ToString() { return "RGBA(" + r + ", " + g + ", " + b + ", " + a + ")"; }
}

public static partial class Tools
{
    /// <summary>Whether the whole text is an email address (\w has its Unicode meaning); false for null.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsEmailValid(string strEmail);

    /// <summary>Whether the whole text is a mobile number: 1, then 3 to 9, then 9 more digits.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsPhoneNumberValid(string strPhoneNumber);

    /// <summary>Whether the text holds only Chinese characters (U+4E00 to U+9FA5).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsChinese(string str);

    /// <summary>Whether the text holds only Chinese characters, letters and digits.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsChineseOrLetterOrNumber(string str);

    /// <summary>Bit mask (modulo 32) of src, as 0 or 1.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int GetIntSomeBit(int src, int mask);

    /// <summary>Sets (flag) or clears bit mask (modulo 32) of src; returns the new value.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int SetIntSomeBit(ref int src, int mask, bool flag);

    /// <summary>MD5 (lower-case hexadecimal) of the stream from its position to its end, where it is left; "" for null.</summary>
    public static string GetMemoryFileHash(MemoryStream stream)
    {
        if (stream == null) return "";
        byte[] all = stream.ToArray();
        int start = (int)stream.Position;
        byte[] rest = new byte[all.Length - start];
        System.Array.Copy(all, start, rest, 0, rest.Length);
        stream.Position = stream.Length;
        return BytesHash(rest);
    }

    /// <summary>MD5 (upper-case hexadecimal) of a file's or URL's bytes; "" (and an exception logged) when they cannot be read.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetFileHash(string fileName);

    /// <summary>A new array of first followed by second; a copy of either one when the other is null; null when both are.</summary>
    public static T[] MergerArray<T>(T[] first, T[] second)
    {
        if (first == null) return second == null ? null : (T[])second.Clone();
        if (second == null) return (T[])first.Clone();
        T[] merged = new T[first.Length + second.Length];
        first.CopyTo(merged, 0);
        second.CopyTo(merged, first.Length);
        return merged;
    }

    /// <summary>Each element's text followed by "\r\n"; "" for null.</summary>
    public static string ListToString<T>(List<T> l)
    {
        if (l == null) return "";
        var text = new System.Text.StringBuilder();
        foreach (T item in l) text.Append(item).Append("\r\n");
        return text.ToString();
    }

    /// <summary>Uniform in [min, max); min when they are equal. Any thread.</summary>
    /// <exception cref="System.ArgumentException">min is greater than max.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int GetRandom(int min, int max);

    /// <summary>min + (max - min) * u, u uniform in [0, 1). Any thread.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float GetRandom(float min, float max);

    /// <summary>n distinct values of [start, end] in draw order; null when end &lt; start, n &lt;= 0 or n is more than the range holds.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int[] GetNoRepeatRandom(int start, int end, int n);

    /// <summary>"#RRGGBB", "RRGGBBAA", "0x..." to a colour (alpha 255 unless eight digits give it).</summary>
    /// <exception cref="System.ArgumentException">The text is not hexadecimal.</exception>
    /// <exception cref="System.Exception">The number does not fit in 32 bits.</exception>
    public static Color32 HexToColor(string strHex)
    {
        Color32 c;
        HexToColorParts(strHex, out c);
        return c;
    }

    /// <summary>Whether the network is reachable as the engine reports it (the machine's interfaces when no engine runs).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsConnectNet();

    /// <summary>Whether the network is reached through a local-area network.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsWifiConnect();

    /// <summary>Sets the engine's time scale to 0: scaled game time (and its timers) stands still. Main thread.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetTimeScaleZero();

    /// <summary>Sets the engine's time scale back to 1. Main thread.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ResetTimeScale();

    /// <summary>Sets the object's layer, with includeChild also every descendant's (depth first); null is ignored. Main thread.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetLayer(SceneObject go, int layer, bool includeChild);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern string BytesHash(byte[] bytes);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void HexToColorParts(string strHex, out Color32 c);
}
