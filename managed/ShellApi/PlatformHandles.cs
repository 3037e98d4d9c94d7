// Objects of platform packages that this shell does not run (scroll lists, skeletal animation,
// touch input, audio, tweening events). They exist so that script modules that use them compile
// and can pass them through callbacks.

// Scroll-list package: the looping list view and its items, the staggered grid and its items.
/// <summary>Scroll-list package: the looping list view (not run by this shell; passes through callbacks).</summary>
public partial class ScrollListView : ShellHandle { }
/// <summary>Scroll-list package: one item of the looping list view (not run by this shell).</summary>
public partial class ScrollListItem : ShellHandle { }
/// <summary>Scroll-list package: the staggered grid (not run by this shell).</summary>
public partial class StaggeredGridView : ShellHandle { }
/// <summary>Scroll-list package: one item of the staggered grid (not run by this shell).</summary>
public partial class StaggeredGridItem : ShellHandle { }

// Tweening library: the event object of its event callbacks.
/// <summary>Tweening library: the event object of its event callbacks (not run by this shell).</summary>
public partial class TweenEvent : ShellHandle { }

// Touch-input package: one finger record.
/// <summary>Touch-input package: one finger record (not run by this shell).</summary>
public partial class TouchFinger : ShellHandle { }

// Audio: a loaded clip.
/// <summary>Audio: a loaded clip (not run by this shell).</summary>
public partial class AudioClip : ShellHandle { }

// Skeletal-animation runtime: a track entry and an animation event.
/// <summary>Skeletal-animation runtime: a track entry (not run by this shell).</summary>
public partial class SkeletonTrackEntry : ShellHandle { }
/// <summary>Skeletal-animation runtime: an animation event (not run by this shell).</summary>
public partial class SkeletonEvent : ShellHandle { }
