// Objects of platform packages that this shell does not run (scroll lists, skeletal animation,
// touch input, audio, tweening events). They exist so that script modules that use them compile
// and can pass them through callbacks.

// Scroll-list package: the looping list view and its items, the staggered grid and its items.
public partial class ScrollListView : ShellHandle { }
public partial class ScrollListItem : ShellHandle { }
public partial class StaggeredGridView : ShellHandle { }
public partial class StaggeredGridItem : ShellHandle { }

// Tweening library: the event object of its event callbacks.
public partial class TweenEvent : ShellHandle { }

// Touch-input package: one finger record.
public partial class TouchFinger : ShellHandle { }

// Audio: a loaded clip.
public partial class AudioClip : ShellHandle { }

// Skeletal-animation runtime: a track entry and an animation event.
public partial class SkeletonTrackEntry : ShellHandle { }
public partial class SkeletonEvent : ShellHandle { }
