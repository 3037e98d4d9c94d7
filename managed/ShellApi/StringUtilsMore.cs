using System.Runtime.CompilerServices;

public static partial class StringUtils
{
    // Empty text gives the all-ones value, unparseable text 0 (and an error line).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern uint StringToUInt(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern ulong StringToULong(string str);

    // "x,y,z" (or with "|" between) to a vector; a part that is no number raises ArgumentException.
    public static Vector3 StringToVector3(string str)
    {
        Vector3 v;
        StringToVector3Parts(str, out v);
        return v;
    }

    // The text wrapped in a colour tag: "<color=" sColor ">" sText "</color>".
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetColor(string sText, string sColor);

    // "{str}", "str%", "(sCur/sMax)", "(str)", "sPre:sStd".
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetBraceText(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetPerText(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetBracketsText(string sCur, string sMax);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetBracketsText(int iCur, int iMax);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetBracketsText(string sStr);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetColonText(string sPre, string sStd);

    // An optional sign and decimal digits only (also ""); false for null.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsInt(string value);

    // Neither empty nor "-1".
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsValidTabString(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetTargetStr(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string RemoveStringBlankSpace(string str);

    // The MD5 of the text's UTF-8 bytes in hexadecimal.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetMd5Str(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string IntToBase64String(int value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int Base64StringToInt(string base64String);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void StringToVector3Parts(string str, out Vector3 v);
}

// Re-indents JSON text for reading: four blanks per level, a line per member.
public static class JsonFormatter
{
    public const string NewLine = "\n";
    public const string Indent = "    ";

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string PrettyPrint(string input);
}
