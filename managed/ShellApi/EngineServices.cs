using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

/// <summary>
/// The frame loop's clocks, in seconds. Main thread only (InvalidOperationException elsewhere,
/// or when no engine runs).
/// </summary>
public static class Time
{
    /// <summary>Seconds of game time (scaled) since the previous frame.</summary>
    public static float deltaTime { get { return GetFloat(0); } }
    /// <summary>Seconds of real time since the previous frame.</summary>
    public static float unscaledDeltaTime { get { return GetFloat(1); } }
    /// <summary>Game time at the start of this frame.</summary>
    public static float time { get { return GetFloat(2); } }
    /// <summary>Real time at the start of this frame.</summary>
    public static float unscaledTime { get { return GetFloat(3); } }
    /// <summary>Real time now, since the engine started.</summary>
    public static float realtimeSinceStartup { get { return GetFloat(4); } }
    /// <summary>How fast game time runs (1 normal, 0 pauses it; a negative value is stored as 0).</summary>
    public static float timeScale { get { return GetFloat(5); } set { SetTimeScale(value); } }
    /// <summary>Frames started so far (1 during the first frame).</summary>
    public static int frameCount { get { return GetFrameCount(); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetFloat(int which);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetTimeScale(float value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetFrameCount();
}

/// <summary>A rectangle in pixels (origin bottom-left).</summary>
public struct Rect
{
    /// <summary>The left edge in pixels.</summary>
    public float x;
    /// <summary>The bottom edge in pixels.</summary>
    public float y;
    /// <summary>The width in pixels.</summary>
    public float width;
    /// <summary>The height in pixels.</summary>
    public float height;
    /// <summary>A rectangle at (<paramref name="x"/>, <paramref name="y"/>) of the given size.</summary>
    public Rect(float x, float y, float width, float height) { this.x = x; this.y = y; this.width = width; this.height = height; }
    /// <summary>"(x:…, y:…, width:…, height:…)".</summary>
    public override string ToString() { return "(x:" + x + ", y:" + y + ", width:" + width + ", height:" + height + ")"; }
}

/// <summary>The display. Main thread only (InvalidOperationException elsewhere, or when no engine runs).</summary>
public static class Screen
{
    /// <summary>The screen's width in pixels.</summary>
    public static int width { get { return GetSize(0); } }
    /// <summary>The screen's height in pixels.</summary>
    public static int height { get { return GetSize(1); } }
    /// <summary>The part of the screen not covered by system bars or cut-outs (the whole screen here).</summary>
    public static Rect safeArea { get { return new Rect(0, 0, GetSize(0), GetSize(1)); } }

    /// <summary>
    /// Raised on the main thread, at the end of the frame in which the size changed, with the new
    /// width and height. A handler's exception is logged (LogUtils.LogException) and the other
    /// handlers still run.
    /// </summary>
    public static event Action<int, int> resized
    {
        add { lock (sHandlers) { sHandlers.Add(value); } Watch(); }
        remove { lock (sHandlers) { sHandlers.Remove(value); } }
    }

    private static readonly List<Action<int, int>> sHandlers = new List<Action<int, int>>();

    // Called by the shell.
    private static void RaiseResized(int width, int height)
    {
        Action<int, int>[] handlers;
        lock (sHandlers) { handlers = sHandlers.ToArray(); }
        foreach (Action<int, int> h in handlers)
        {
            try { h(width, height); }
            catch (Exception e) { LogUtils.LogException(e); }
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetSize(int axis);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Watch();
}

/// <summary>Where a touch is in its life during this frame.</summary>
public enum TouchPhase
{
    /// <summary>The finger touched the screen in this frame.</summary>
    Began = 0,
    /// <summary>The finger moved in this frame.</summary>
    Moved = 1,
    /// <summary>The finger is down and did not move in this frame.</summary>
    Stationary = 2,
    /// <summary>The finger left the screen in this frame.</summary>
    Ended = 3,
    /// <summary>The system cancelled the touch.</summary>
    Canceled = 4,
}

/// <summary>One finger on the screen, as <see cref="Input.GetTouch"/> gives it (a copy).</summary>
public struct Touch
{
    /// <summary>The finger's identity, the same in every frame of its touch.</summary>
    public int fingerId;
    /// <summary>Its position in canvas pixels from the bottom-left corner.</summary>
    public Vector2 position;
    /// <summary>Its movement since the previous frame, in canvas pixels.</summary>
    public Vector2 deltaPosition;
    /// <summary>Where the touch is in its life.</summary>
    public TouchPhase phase;
}

/// <summary>
/// Pointer state of this frame, for game code that reads input directly (UI widgets get
/// events). Positions are canvas pixels from the bottom-left corner. Main thread only
/// (InvalidOperationException elsewhere, or when no engine runs).
/// </summary>
public static class Input
{
    /// <summary>The pointer's position.</summary>
    public static Vector2 mousePosition { get { Vector2 v; GetMousePosition(out v); return v; } }
    /// <summary>Whether <paramref name="button"/> (0 left, 1 right, 2 middle) is held now.</summary>
    public static bool GetMouseButton(int button) { return GetButton(button, 0); }
    /// <summary>Whether <paramref name="button"/> (0 left, 1 right, 2 middle) went down in this frame.</summary>
    public static bool GetMouseButtonDown(int button) { return GetButton(button, 1); }
    /// <summary>Whether <paramref name="button"/> (0 left, 1 right, 2 middle) came up in this frame.</summary>
    public static bool GetMouseButtonUp(int button) { return GetButton(button, 2); }
    /// <summary>The number of fingers on the screen in this frame.</summary>
    public static int touchCount { get { return GetTouchCount(); } }
    /// <summary>The touch at <paramref name="index"/> in this frame.</summary>
    /// <exception cref="System.ArgumentException">The index is outside 0 to touchCount - 1.</exception>
    public static Touch GetTouch(int index)
    {
        Touch t = new Touch();
        int phase;
        GetTouchAt(index, out t.fingerId, out t.position, out t.deltaPosition, out phase);
        t.phase = (TouchPhase)phase;
        return t;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void GetMousePosition(out Vector2 v);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetButton(int button, int which);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetTouchCount();
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void GetTouchAt(int index, out int finger, out Vector2 position, out Vector2 delta, out int phase);
}

/// <summary>How a tween moves from its start to its end value over its duration (0 at the start and 1 at the end for every ease).</summary>
public enum Ease
{
    /// <summary>Constant speed.</summary>
    Linear = 0,
    /// <summary>Starts slow, speeds up (quadratic).</summary>
    InQuad = 1,
    /// <summary>Starts fast, slows down (quadratic).</summary>
    OutQuad = 2,
    /// <summary>Slow at both ends (quadratic).</summary>
    InOutQuad = 3,
    /// <summary>Starts slow, speeds up (cubic).</summary>
    InCubic = 4,
    /// <summary>Starts fast, slows down (cubic).</summary>
    OutCubic = 5,
    /// <summary>Slow at both ends (cubic).</summary>
    InOutCubic = 6,
    /// <summary>Starts slow, speeds up (sine).</summary>
    InSine = 7,
    /// <summary>Starts fast, slows down (sine).</summary>
    OutSine = 8,
    /// <summary>Slow at both ends (sine).</summary>
    InOutSine = 9,
    /// <summary>Overshoots the end value, then settles on it.</summary>
    OutBack = 10,
    /// <summary>Bounces on the end value before it settles.</summary>
    OutBounce = 11,
}

/// <summary>A running tween or delayed call of <see cref="Tween"/>. Main thread only.</summary>
public sealed class TweenHandle
{
    internal long m_Id;
    internal TweenHandle(long id) { m_Id = id; }
    /// <summary>Stops it where it is (no completion call).</summary>
    /// <returns>False when it had already ended.</returns>
    public bool Cancel() { return Tween.CancelId(m_Id); }
    /// <summary>Whether it is still waiting or running.</summary>
    public bool isActive { get { return Tween.ActiveId(m_Id); } }
}

/// <summary>
/// Tweens of UI values over game time, advanced once per frame (from the frame after the one
/// that made them, ending exactly on the end value); a tween whose object goes ends quietly.
/// onComplete (may be null) runs once at the end, on the main thread. Main thread only
/// (InvalidOperationException elsewhere, or when no engine runs).
/// </summary>
public static class Tween
{
    /// <summary>
    /// Runs <paramref name="action"/> once, in the first frame that starts at least
    /// <paramref name="seconds"/> of game time later (0: the next frame, never at once). An action
    /// that throws is reported and the other calls still run.
    /// </summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="action"/> is null.</exception>
    public static TweenHandle DelayedCall(float seconds, UIAction action)
    {
        if (action == null) throw new ArgumentNullException("action");
        return new TweenHandle(Delayed(seconds, action));
    }
    /// <summary>Moves the rect's anchoredPosition to <paramref name="to"/> over <paramref name="duration"/> seconds.</summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="rt"/> is null.</exception>
    /// <exception cref="System.ObjectDisposedException">The rect's object was destroyed.</exception>
    public static TweenHandle Move(RectTransform rt, Vector2 to, float duration, Ease ease = Ease.OutQuad, UIAction onComplete = null)
    { return Start(rt, 0, to.x, to.y, 0, 0, duration, ease, onComplete); }
    /// <summary>Scales the rect's localScale to <paramref name="to"/> over <paramref name="duration"/> seconds.</summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="rt"/> is null.</exception>
    /// <exception cref="System.ObjectDisposedException">The rect's object was destroyed.</exception>
    public static TweenHandle Scale(RectTransform rt, Vector2 to, float duration, Ease ease = Ease.OutQuad, UIAction onComplete = null)
    { return Start(rt, 1, to.x, to.y, 0, 0, duration, ease, onComplete); }
    /// <summary>Changes the graphic's colour to <paramref name="to"/> over <paramref name="duration"/> seconds.</summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="graphic"/> is null.</exception>
    /// <exception cref="System.ObjectDisposedException">The graphic's object was destroyed.</exception>
    public static TweenHandle ColorTo(UIGraphic graphic, Color to, float duration, Ease ease = Ease.Linear, UIAction onComplete = null)
    { return Start(graphic, 2, to.r, to.g, to.b, to.a, duration, ease, onComplete); }
    /// <summary>Changes the graphic's alpha to <paramref name="alpha"/> over <paramref name="duration"/> seconds, keeping its colour.</summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="graphic"/> is null.</exception>
    /// <exception cref="System.ObjectDisposedException">The graphic's object was destroyed.</exception>
    public static TweenHandle Fade(UIGraphic graphic, float alpha, float duration, Ease ease = Ease.Linear, UIAction onComplete = null)
    { return Start(graphic, 3, alpha, 0, 0, 0, duration, ease, onComplete); }
    /// <summary>The eased fraction of <paramref name="ease"/> at <paramref name="t"/> (clamped to 0 to 1); 0 at 0 and 1 at 1.</summary>
    /// <exception cref="System.ArgumentException"><paramref name="ease"/> is no Ease value.</exception>
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern float Evaluate(Ease ease, float t);
    /// <summary>Cancels every tween and delayed call, without completion calls.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelAll();

    private static TweenHandle Start(Component target, int what, float a, float b, float c, float d, float duration, Ease ease, UIAction onComplete)
    {
        if (target == null) throw new ArgumentNullException("target");
        return new TweenHandle(To(target.m_Handle, what, a, b, c, d, duration, (int)ease, onComplete));
    }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long Delayed(float seconds, UIAction action);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern long To(long id, int what, float a, float b, float c, float d, float duration, int ease, UIAction onComplete);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool CancelId(long id);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool ActiveId(long id);
}
