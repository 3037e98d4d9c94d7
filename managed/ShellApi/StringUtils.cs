using System.Collections.Generic;
using System.Runtime.CompilerServices;

// The shell's text helpers that script code calls directly. The conversions never throw: an
// empty text gives -1 (false for StringToBool), unparseable text gives 0 (false) and logs
// "<Name> error from <text>".
public static partial class StringUtils
{
    // All pieces in order, no separator (a null piece counts as empty).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string LinkText(params string[] strings);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int StringToInt(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern long StringToLong(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float StringToFloat(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern double StringToDouble(string str);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool StringToBool(string str);

    // "%1" ... "%n" replaced by the text forms of the arguments, the highest number first; a null
    // argument leaves its placeholder. An empty template gives "".
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string FormatString(string sTargetStr, params object[] param);

    public static string FormatString(string sTargetStr, List<string> param)
    {
        return FormatString(sTargetStr, param == null ? null : param.ToArray());
    }

    // "&n" becomes a line break, then "&r" a blank.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string TransformString(string str);

    // "sCur/sMax".
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetDivideText(string sCur, string sMax);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetDivideText(int iCur, int iMax);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string AddText(string str1, string str2);

    // The pieces between the occurrences of strSplit, empty pieces included.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string[] StringSplit(string strSource, string strSplit);

    // True when the whole text is one or more decimal digits.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsNumber(string key);
}
