using System;
using System.Runtime.CompilerServices;

/// <summary>A callback of a time line: called on the main thread, from the frame update, with the line that fired. An exception it throws is logged and the line goes on.</summary>
public delegate void TimeCallback(TimeLine timeLine);

/// <summary>
/// One frame-driven timer of the shell: it runs from a begin date to an end date, its current date
/// advances with real time or with scaled game time, it calls its callbacks every interval and once
/// at the end, and it can be paused. Dates and durations are whole seconds, or milliseconds for a
/// line made by <see cref="TimerManager.RegisterMsec"/>. While a line is registered, the shell hands
/// script code the same object for it every time (register, GetTimerLine, its callbacks). Main
/// thread only.
/// </summary>
public sealed class TimeLine : ShellHandle
{
    private TimeLine()
    {
    }

    /// <summary>Lets the shell release its line once script code holds this object no more (the line itself goes on while registered).</summary>
    ~TimeLine()
    {
        long handle = m_Handle;
        m_Handle = 0;
        if (handle != 0) Release(handle);
    }

    /// <summary>Ticks every this many units; setting it calls the callbacks at once and counts the next ticks from the current date (0 or less: no ticks).</summary>
    public int CallbackInterval
    {
        get { return GetCallbackInterval(m_Handle); }
        set { SetCallbackInterval(m_Handle, this, value); }
    }
    /// <summary>Time left until the end date; 0 once the line has ended.</summary>
    public long Countdown { get { return GetCountdown(m_Handle); } }
    /// <summary>Whether the current date has reached the end date.</summary>
    public bool IsEnd() { return IsEnd(m_Handle); }
    /// <summary>Removes the callback most recently added with a delegate equal to this one; nothing when there is none (or for null).</summary>
    public void RemoveCallback(TimeCallback callback) { RemoveCallback(m_Handle, callback); }

    /// <summary>The line's id (<see cref="TimerManager.GetTimerLine"/> finds it by this).</summary>
    public ulong LineId { get { return GetLineId(m_Handle); } }
    /// <summary>The date the line starts at.</summary>
    public long BeginDate { get { return GetBeginDate(m_Handle); } }
    /// <summary>The line's length: end date minus begin date.</summary>
    public long Duration { get { return GetDuration(m_Handle); } }
    /// <summary>The date the line ends at (begin date plus duration).</summary>
    public long EndDate { get { return GetEndDate(m_Handle); } }
    /// <summary>Seconds of the line's clock since it was last anchored (creation, CurrentDate set, Reset).</summary>
    public float ElapseTime { get { return GetElapseTime(m_Handle); } }
    /// <summary>Marked for removal (UnRegister or Destroy); it leaves the manager at the next update, without a callback.</summary>
    public bool Destroyed { get { return GetDestroyed(m_Handle); } }
    /// <summary>The anchored date plus the elapsed time, in the line's unit; setting it re-anchors the line at that date from now on.</summary>
    public long CurrentDate
    {
        get { return GetCurrentDate(m_Handle); }
        set { SetCurrentDate(m_Handle, value); }
    }
    /// <summary>Time since BeginDate while the line runs, Duration once it has ended.</summary>
    public long Clockwise { get { return GetClockwise(m_Handle); } }
    /// <summary>Pauses the line: it neither advances nor ticks until <see cref="Resume"/>.</summary>
    public void Pause() { PauseLine(m_Handle); }
    /// <summary>Lets a paused line advance and tick again.</summary>
    public void Resume() { ResumeLine(m_Handle); }
    /// <summary>Re-anchors the clock at now and the tick date at CurrentDate, resumes, and calls back once.</summary>
    public void Reset() { ResetLine(m_Handle, this); }
    /// <summary>Marks the line for removal; the manager drops it at the next update, without a callback.</summary>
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
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void ResetLine(long handle, TimeLine self);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void DestroyLine(long handle);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void Release(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void SetCallbackInterval(long handle, TimeLine self, int value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern long GetCountdown(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern bool IsEnd(long handle);
    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void RemoveCallback(long handle, TimeCallback callback);
}

/// <summary>
/// The shell's time lines, updated once per frame on the main thread (before the game server's
/// messages are dispatched). One per process. Main thread only. The static calls throw
/// InvalidOperationException when the shell has no timer manager (<see cref="Singleton"/> is null);
/// unregistering a line or id that is not registered does nothing.
/// </summary>
public sealed class TimerManager : ShellHandle
{
    private static TimerManager s_Instance;

    private TimerManager()
    {
    }

    /// <summary>The process's timer manager, or null before the shell has created it.</summary>
    public static TimerManager Singleton
    {
        get
        {
            if (!HasInstance()) return null;
            if (s_Instance == null) s_Instance = new TimerManager();
            return s_Instance;
        }
    }

    /// <summary>Does nothing: the manager needs no set-up.</summary>
    public void Init()
    {
    }

    /// <summary>
    /// A line from beginDate for duration units, its clock at currentDate, counting real time since start
    /// (useRealTime) or scaled game time, in milliseconds (useMillisecond) or whole seconds. lineId 0 picks
    /// a fresh id; an id already registered returns that line unchanged (callback not added).
    /// callback is called at each tick and once at the end (null: none).
    /// </summary>
    /// <exception cref="System.ArgumentException">callback is not a <see cref="TimeCallback"/>.</exception>
    public static TimeLine Register(ulong lineId, long currentDate, long beginDate, long duration, bool useRealTime,
                                    bool useMillisecond, TimeCallback callback)
    {
        return RegisterLine(lineId, currentDate, beginDate, duration, useRealTime, useMillisecond, callback);
    }

    /// <summary>A countdown of duration whole seconds from now, with a fresh id.</summary>
    public static TimeLine Register(long duration, TimeCallback callback, bool useRealTime)
    {
        return RegisterLine(0, 0, 0, duration, useRealTime, false, callback);
    }

    /// <summary>A countdown of duration milliseconds of scaled game time from now, with a fresh id.</summary>
    public static TimeLine RegisterMsec(long duration, TimeCallback callback)
    {
        return RegisterLine(0, 0, 0, duration, false, true, callback);
    }

    /// <summary>A line in whole seconds from beginDate to endDate, its clock at currentDate (lineId as in the first overload).</summary>
    public static TimeLine Register(ulong lineId, long currentDate, long beginDate, long endDate, TimeCallback callback,
                                    bool useRealTime)
    {
        return RegisterLine(lineId, currentDate, beginDate, unchecked(endDate - beginDate), useRealTime, false, callback);
    }

    /// <summary>Marks the line for removal; the next update drops it without a callback (null: nothing).</summary>
    public static void UnRegister(TimeLine timeLine)
    {
        if (timeLine != null) UnRegisterLine(timeLine.m_Handle);
    }

    /// <summary>Marks the registered line of that id for removal; nothing when there is none.</summary>
    public static void UnRegister(ulong lineId)
    {
        UnRegisterId(lineId);
    }

    /// <summary>Removes every line at once, with its callbacks (a line script code still holds then calls nothing).</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Clear();

    /// <summary>The registered line with that id (also one marked for removal that has not left yet), or null.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern TimeLine GetTimerLine(ulong lineId);

    /// <summary>A line of scaled game time that never ends: calls callback at once and then every interval seconds. Returns its id (UnRegister(id) stops it).</summary>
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
