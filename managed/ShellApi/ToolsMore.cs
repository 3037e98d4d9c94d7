using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;

// A colour of four 8-bit channels.
public struct Color32
{
    public byte r, g, b, a;
    public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; }
    public override string ToString() { return "RGBA(" + r + ", " + g + ", " + b + ", " + a + ")"; }
}

public static partial class Tools
{
    // Whole-text checks; \w and \d have their Unicode meaning.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsEmailValid(string strEmail);

    // 1, then 3 to 9, then 9 more digits.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsPhoneNumberValid(string strPhoneNumber);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsChinese(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsChineseOrLetterOrNumber(string str);

    // Bit `mask` (modulo 32) of src as 0 or 1.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int GetIntSomeBit(int src, int mask);

    // Sets or clears bit `mask` (modulo 32) of src; returns the new value.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int SetIntSomeBit(ref int src, int mask, bool flag);

    // MD5 (lower case) of the stream from its position to its end, which it is left at; "" for null.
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

    // MD5 (upper case) of a file or URL's bytes; "" when they cannot be read.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetFileHash(string fileName);

    // first followed by second; either one alone when the other is null.
    public static T[] MergerArray<T>(T[] first, T[] second)
    {
        if (first == null) return second == null ? null : (T[])second.Clone();
        if (second == null) return (T[])first.Clone();
        T[] merged = new T[first.Length + second.Length];
        first.CopyTo(merged, 0);
        second.CopyTo(merged, first.Length);
        return merged;
    }

    // Each element's text followed by "\r\n"; "" for null.
    public static string ListToString<T>(List<T> l)
    {
        if (l == null) return "";
        var text = new System.Text.StringBuilder();
        foreach (T item in l) text.Append(item).Append("\r\n");
        return text.ToString();
    }

    // Uniform in [min, max); min when they are equal.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int GetRandom(int min, int max);

    // min + (max - min) * u, u uniform in [0, 1).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float GetRandom(float min, float max);

    // n distinct values of [start, end] in draw order; null when end < start, n <= 0 or n is
    // more than the range holds.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int[] GetNoRepeatRandom(int start, int end, int n);

    // "#RRGGBB", "RRGGBBAA", "0x..." to a colour (alpha 255 unless eight digits give it).
    public static Color32 HexToColor(string strHex)
    {
        Color32 c;
        HexToColorParts(strHex, out c);
        return c;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsConnectNet();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsWifiConnect();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetTimeScaleZero();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ResetTimeScale();

    // Sets the object's layer, with includeChild also every descendant's (depth first); null is ignored.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetLayer(SceneObject go, int layer, bool includeChild);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern string BytesHash(byte[] bytes);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void HexToColorParts(string strHex, out Color32 c);
}
