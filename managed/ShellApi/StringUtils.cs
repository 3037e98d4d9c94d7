using System.Collections.Generic;
using System.Runtime.CompilerServices;

/// <summary>
/// The shell's text helpers. The conversions never throw: an empty text gives -1 (false for
/// StringToBool), unparseable text gives 0 (false) and logs "&lt;Name&gt; error from &lt;text&gt;".
/// Any thread.
/// </summary>
public static partial class StringUtils
{
    /// <summary>All pieces in order, no separator (a null piece counts as empty).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string LinkText(params string[] strings);

    /// <summary>The whole text as a 32-bit integer; -1 for "", 0 (logged) for text that is no number.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int StringToInt(string str);

    /// <summary>The whole text as a 64-bit integer; -1 for "", 0 (logged) for text that is no number.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern long StringToLong(string str);

    /// <summary>The text as a float (with "." as the decimal point); -1 for "", 0 (logged) for text that is no number.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float StringToFloat(string str);

    /// <summary>The text as a double (with "." as the decimal point); -1 for "", 0 (logged) for text that is no number.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern double StringToDouble(string str);

    /// <summary>"true"/"false" (any case) as a bool; false for "", false (logged) for other text.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool StringToBool(string str);

    /// <summary>
    /// "%1" ... "%n" replaced by the text forms of the arguments, the highest number first; a null
    /// argument leaves its placeholder. An empty template gives "".
    /// </summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string FormatString(string sTargetStr, params object[] param);

    /// <summary>The same with the arguments in a list (null: no arguments).</summary>
    public static string FormatString(string sTargetStr, List<string> param)
    {
        return FormatString(sTargetStr, param == null ? null : param.ToArray());
    }

    /// <summary>"&amp;n" becomes a line break, then "&amp;r" a blank.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string TransformString(string str);

    /// <summary>"sCur/sMax".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetDivideText(string sCur, string sMax);

    /// <summary>"iCur/iMax".</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetDivideText(int iCur, int iMax);

    /// <summary>The two texts joined (a null one counts as empty).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string AddText(string str1, string str2);

    /// <summary>The pieces between the occurrences of strSplit, empty pieces included.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string[] StringSplit(string strSource, string strSplit);

    /// <summary>True when the whole text is one or more decimal digits.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool IsNumber(string key);
}
