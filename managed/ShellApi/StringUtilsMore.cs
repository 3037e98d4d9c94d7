using System.Runtime.CompilerServices;

public static partial class StringUtils
{
    /// <summary>The whole text as a 32-bit unsigned integer; 4294967295 for "", 0 (logged) for text that is no number.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern uint StringToUInt(string str);

    /// <summary>The whole text as a 64-bit unsigned integer; the all-ones value for "", 0 (logged) for text that is no number.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern ulong StringToULong(string str);

    /// <summary>Three comma-separated numbers ("x,y,z") as a vector; (0, 0, 0) for any other count of parts.</summary>
    /// <exception cref="System.ArgumentException">A part is no number.</exception>
    public static Vector3 StringToVector3(string str)
    {
        Vector3 v;
        StringToVector3Parts(str, out v);
        return v;
    }

    /// <summary>The text wrapped in a colour tag: "[" sColor "]" sText "[-]".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetColor(string sText, string sColor);

    /// <summary>"(str)".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetBraceText(string str);

    /// <summary>"str%".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetPerText(string str);

    /// <summary>"(sCur/sMax)".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetBracketsText(string sCur, string sMax);

    /// <summary>"(iCur/iMax)".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetBracketsText(int iCur, int iMax);

    /// <summary>"[sStr]".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetBracketsText(string sStr);

    /// <summary>"sPre:sStd".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetColonText(string sPre, string sStd);

    /// <summary>An optional sign and decimal digits only (also ""); false for null.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsInt(string value);

    /// <summary>Neither empty nor "-1".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsValidTabString(string str);

    /// <summary>Decodes table markup: "#$" to "&lt;", "$#" to "&gt;", blanks to no-break spaces, backslash-n to a line break.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetTargetStr(string str);

    /// <summary>The text without any white-space character (in the Unicode sense).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string RemoveStringBlankSpace(string str);

    /// <summary>The MD5 of the text's UTF-8 bytes, 32 upper-case hexadecimal digits.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetMd5Str(string str);

    /// <summary>Base64 of the value's decimal text.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string IntToBase64String(int value);

    /// <summary>The inverse of IntToBase64String; 0 for invalid Base64, 0 (logged) when it decodes to no number, -1 when it decodes to "".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int Base64StringToInt(string base64String);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void StringToVector3Parts(string str, out Vector3 v);
}

/// <summary>Re-indents JSON text for reading. Any thread.</summary>
public static class JsonFormatter
{
    /// <summary>The line break between members.</summary>
    public const string NewLine = "\n";
    /// <summary>The indent of one level (four blanks).</summary>
    public const string Indent = "    ";

    /// <summary>The JSON text with one member per line, four blanks per level and " : " between name and value; text inside quoted strings is kept as it is.</summary>
    /// <exception cref="System.Exception">A closing bracket has no opening one.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string PrettyPrint(string input);
}
