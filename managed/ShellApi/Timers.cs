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
    public int CallbackInterval
    {
        get { return GetCallbackInterval(m_Handle); }
        set { SetCallbackInterval(m_Handle, value); }
    }
    public long Countdown { get { return GetCountdown(m_Handle); } }
    public bool IsEnd() { return IsEnd(m_Handle); }
    public void RemoveCallback(TimeCallback callback) { RemoveCallback(m_Handle, callback); }

    public ulong LineId { get { return GetLineId(m_Handle); } }
    public long BeginDate { get { return GetBeginDate(m_Handle); } }
    public long Duration { get { return GetDuration(m_Handle); } }
    public long EndDate { get { return GetEndDate(m_Handle); } }
    // Seconds of the line's clock since it was last anchored (creation, CurrentDate set, Reset).
    public float ElapseTime { get { return GetElapseTime(m_Handle); } }
    // Marked for removal (UnRegister or Destroy); it leaves the manager at the next update.
    public bool Destroyed { get { return GetDestroyed(m_Handle); } }
    // Setting it re-anchors the line at that date from now on.
    public long CurrentDate
    {
        get { return GetCurrentDate(m_Handle); }
        set { SetCurrentDate(m_Handle, value); }
    }
    // Time since BeginDate while the line runs, Duration once it has ended.
    public long Clockwise { get { return GetClockwise(m_Handle); } }
    // A paused line neither advances nor ticks.
    public void Pause() { PauseLine(m_Handle); }
    public void Resume() { ResumeLine(m_Handle); }
    // Re-anchors the clock at now and the tick date at CurrentDate, resumes, and calls back once.
    public void Reset() { ResetLine(m_Handle); }
    public void Destroy() { DestroyLine(m_Handle); }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern ulong GetLineId(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetBeginDate(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetDuration(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetEndDate(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetElapseTime(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetDestroyed(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetCurrentDate(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetCurrentDate(long handle, long value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetCallbackInterval(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long GetClockwise(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void PauseLine(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void ResumeLine(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void ResetLine(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void DestroyLine(long handle);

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

    // The registered line with that id (also one marked for removal that has not left yet), or null.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern TimeLine GetTimerLine(ulong lineId);

    // A line that never ends: calls `callback` at once and then every `interval` seconds of game
    // time. Returns its id (UnRegister(id) stops it).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern ulong RegisterPermanent(int interval, Action callback);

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
