using System;

// Objects of platform packages that this shell does not run (scroll lists, skeletal animation,
// touch input, audio, tweening events). They exist so that script modules that use them compile
// and can pass them through callbacks; each carries an opaque native handle, zero when script
// code made it itself.
public abstract class PlatformHandle
{
    IntPtr m_Handle;

    protected PlatformHandle() { }
    protected PlatformHandle(IntPtr handle) { m_Handle = handle; }

    public IntPtr Handle { get { return m_Handle; } }
}

// Scroll-list package: the looping list view and its items, the staggered grid and its items.
public class ScrollListView : PlatformHandle { public ScrollListView() { } public ScrollListView(IntPtr h) : base(h) { } }
public class ScrollListItem : PlatformHandle { public ScrollListItem() { } public ScrollListItem(IntPtr h) : base(h) { } }
public class StaggeredGridView : PlatformHandle { public StaggeredGridView() { } public StaggeredGridView(IntPtr h) : base(h) { } }
public class StaggeredGridItem : PlatformHandle { public StaggeredGridItem() { } public StaggeredGridItem(IntPtr h) : base(h) { } }

// Tweening library: the event object of its event callbacks.
public class TweenEvent : PlatformHandle { public TweenEvent() { } public TweenEvent(IntPtr h) : base(h) { } }

// Touch-input package: one finger record.
public class TouchFinger : PlatformHandle { public TouchFinger() { } public TouchFinger(IntPtr h) : base(h) { } }

// Audio: a loaded clip.
public class AudioClip : PlatformHandle { public AudioClip() { } public AudioClip(IntPtr h) : base(h) { } }

// Skeletal-animation runtime: a track entry and an animation event.
public class SkeletonTrackEntry : PlatformHandle { public SkeletonTrackEntry() { } public SkeletonTrackEntry(IntPtr h) : base(h) { } }
public class SkeletonEvent : PlatformHandle { public SkeletonEvent() { } public SkeletonEvent(IntPtr h) : base(h) { } }
