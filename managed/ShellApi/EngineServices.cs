using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

// The frame loop's clocks. Main thread only.
public static class Time
{
    // Seconds of game time (scaled) and real time since the previous frame.
    public static float deltaTime { get { return GetFloat(0); } }
    public static float unscaledDeltaTime { get { return GetFloat(1); } }
    // Game time and real time at the start of this frame, and real time now.
    public static float time { get { return GetFloat(2); } }
    public static float unscaledTime { get { return GetFloat(3); } }
    public static float realtimeSinceStartup { get { return GetFloat(4); } }
    // How fast game time runs (0 pauses it; negative values count as 0).
    public static float timeScale { get { return GetFloat(5); } set { SetTimeScale(value); } }
    // Frames started so far (1 during the first frame).
    public static int frameCount { get { return GetFrameCount(); } }

    [MethodImpl(MethodImplOptions.InternalCall)] private static extern float GetFloat(int which);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern void SetTimeScale(float value);
    [MethodImpl(MethodImplOptions.InternalCall)] private static extern int GetFrameCount();
}

// A rectangle in pixels (origin bottom-left).
public struct Rect
{
    public float x, y, width, height;
    public Rect(float x, float y, float width, float height) { this.x = x; this.y = y; this.width = width; this.height = height; }
    public override string ToString() { return "(x:" + x + ", y:" + y + ", width:" + width + ", height:" + height + ")"; }
}

// The display. Main thread only.
public static class Screen
{
    public static int width { get { return GetSize(0); } }
    public static int height { get { return GetSize(1); } }
    // The part of the screen not covered by system bars or cut-outs (the whole screen here).
    public static Rect safeArea { get { return new Rect(0, 0, GetSize(0), GetSize(1)); } }

    // Raised on the main thread, at the end of the frame in which the size changed, with the new
    // width and height.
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

// One finger on the screen.
public enum TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 }

public struct Touch
{
    public int fingerId;
    public Vector2 position;
    public Vector2 deltaPosition;
    public TouchPhase phase;
}

// Pointer state of this frame, for game code that reads input directly (UI widgets get events).
// Positions are canvas pixels from the bottom-left corner. Main thread only.
public static class Input
{
    public static Vector2 mousePosition { get { Vector2 v; GetMousePosition(out v); return v; } }
    // 0 left, 1 right, 2 middle: held now, pressed or released in this frame.
    public static bool GetMouseButton(int button) { return GetButton(button, 0); }
    public static bool GetMouseButtonDown(int button) { return GetButton(button, 1); }
    public static bool GetMouseButtonUp(int button) { return GetButton(button, 2); }
    public static int touchCount { get { return GetTouchCount(); } }
    // ArgumentOutOfRangeException outside 0 .. touchCount - 1.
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

// How a tween moves from its start to its end value over its duration.
public enum Ease
{
    Linear = 0, InQuad = 1, OutQuad = 2, InOutQuad = 3, InCubic = 4, OutCubic = 5, InOutCubic = 6,
    InSine = 7, OutSine = 8, InOutSine = 9, OutBack = 10, OutBounce = 11,
}

// A running tween or delayed call.
public sealed class TweenHandle
{
    internal long m_Id;
    internal TweenHandle(long id) { m_Id = id; }
    // Stops it where it is (no completion call); false when it already ended.
    public bool Cancel() { return Tween.CancelId(m_Id); }
    public bool isActive { get { return Tween.ActiveId(m_Id); } }
}

// Tweens of UI values over game time, advanced once per frame; a tween whose object goes ends
// quietly. onComplete (may be null) runs once at the end. Main thread only.
public static class Tween
{
    // Runs action once after the given seconds of game time (0: next frame).
    public static TweenHandle DelayedCall(float seconds, UIAction action)
    {
        if (action == null) throw new ArgumentNullException("action");
        return new TweenHandle(Delayed(seconds, action));
    }
    // The rect's anchoredPosition to `to`.
    public static TweenHandle Move(RectTransform rt, Vector2 to, float duration, Ease ease = Ease.OutQuad, UIAction onComplete = null)
    { return Start(rt, 0, to.x, to.y, 0, 0, duration, ease, onComplete); }
    // The rect's localScale to `to`.
    public static TweenHandle Scale(RectTransform rt, Vector2 to, float duration, Ease ease = Ease.OutQuad, UIAction onComplete = null)
    { return Start(rt, 1, to.x, to.y, 0, 0, duration, ease, onComplete); }
    // The graphic's colour to `to`.
    public static TweenHandle ColorTo(UIGraphic graphic, Color to, float duration, Ease ease = Ease.Linear, UIAction onComplete = null)
    { return Start(graphic, 2, to.r, to.g, to.b, to.a, duration, ease, onComplete); }
    // The graphic's alpha to `alpha`.
    public static TweenHandle Fade(UIGraphic graphic, float alpha, float duration, Ease ease = Ease.Linear, UIAction onComplete = null)
    { return Start(graphic, 3, alpha, 0, 0, 0, duration, ease, onComplete); }
    // The eased fraction (0 to 1) of an ease at t (0 to 1).
    [MethodImpl(MethodImplOptions.InternalCall)] public static extern float Evaluate(Ease ease, float t);
    // Cancels every tween and delayed call.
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
