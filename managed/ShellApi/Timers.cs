using System;
using System.Runtime.CompilerServices;

public delegate void TimeCallback(TimeLine timeLine);

// One frame-driven timer of the shell. Dates and durations are whole seconds, or milliseconds for
// a line made by RegisterMsec.
public sealed class TimeLine : ShellHandle
{
    private TimeLine()
    {
    }

    ~TimeLine()
    {
        long handle = m_Handle;
        m_Handle = 0;
        if (handle != 0) Release(handle);
    }

    // Calls the callback at once, then every `value` units (0 or less: no ticks).
    public int CallbackInterval { set { SetCallbackInterval(m_Handle, value); } }
    public long Countdown { get { return GetCountdown(m_Handle); } }
    public bool IsEnd() { return IsEnd(m_Handle); }
    public void RemoveCallback(TimeCallback callback) { RemoveCallback(m_Handle, callback); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void Release(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void SetCallbackInterval(long handle, int value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern long GetCountdown(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool IsEnd(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void RemoveCallback(long handle, TimeCallback callback);
}

// The shell's timer lines, updated once per frame. One per process; Singleton is null before the
// shell has created it.
public sealed class TimerManager : ShellHandle
{
    private static TimerManager s_Instance;

    private TimerManager()
    {
    }

    public static TimerManager Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new TimerManager();
            return s_Instance;
        }
    }

    public void Init()
    {
    }

    // A line from beginDate for duration units, its clock at currentDate; lineId 0 picks a fresh
    // id, an id already registered returns that line unchanged.
    public static TimeLine Register(ulong lineId, long currentDate, long beginDate, long duration, bool useRealTime,
                                    bool useMillisecond, TimeCallback callback)
    {
        return RegisterLine(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond, callback);
    }

    // A countdown of `duration` whole seconds.
    public static TimeLine Register(long duration, TimeCallback callback, bool useRealTime)
    {
        return RegisterLine(0, 0, 0, duration, useRealTime, false, callback);
    }

    // A countdown of `duration` milliseconds of game time.
    public static TimeLine RegisterMsec(long duration, TimeCallback callback)
    {
        return RegisterLine(0, 0, 0, duration, false, true, callback);
    }

    // A line in whole seconds between two dates.
    public static TimeLine Register(ulong lineId, long currentDate, long beginDate, long endDate, TimeCallback callback,
                                    bool useRealTime)
    {
        return RegisterLine(lineId, currentDate, beginDate, unchecked(endDate - beginDate), useRealTime, false, callback);
    }

    public static void UnRegister(TimeLine timeLine)
    {
        if (timeLine != null) UnRegisterLine(timeLine.m_Handle);
    }

    public static void UnRegister(ulong lineId)
    {
        UnRegisterId(lineId);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Clear();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool HasInstance();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern TimeLine RegisterLine(ulong lineId, long currentDate, long beginDate, long duration,
                                                bool useRealTime, bool useMillisecond, TimeCallback callback);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void UnRegisterLine(long handle);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void UnRegisterId(ulong lineId);
}
