// Callback types that script code hands to the shell, beside the generic System.Action and
// System.Func kinds. Each one is the target type of a convertor: the shell turns a script
// function of the matching action or function kind into a callback of this type.

/// <summary>A UI callback without arguments (button events). Runs on the main thread.</summary>
public delegate void UIAction();
/// <summary>A UI callback with one argument (UI events get their <see cref="UIEventData"/>). Runs on the main thread.</summary>
public delegate void UIAction<T0>(T0 arg0);

// HTTP callbacks: a finished exchange, and download progress in bytes.
/// <summary>A finished HTTP exchange: the request and its response (null when none arrived). Main thread.</summary>
public delegate void HttpRequestFinished(HTTPRequest originalRequest, HTTPResponse response);
/// <summary>Download progress: bytes received so far and the expected total (-1 or 0 when unknown). Main thread.</summary>
public delegate void HttpDownloadProgress(HTTPRequest originalRequest, long downloaded, long downloadLength);

// Skeletal-animation callbacks: a track entry changed state, or fired an animation event.
/// <summary>Skeletal animation: a track entry changed state (passes through; not run by this shell).</summary>
public delegate void TrackEntryCallback(SkeletonTrackEntry trackEntry);
/// <summary>Skeletal animation: a track entry fired an animation event (passes through; not run by this shell).</summary>
public delegate void TrackEntryEventCallback(SkeletonTrackEntry trackEntry, SkeletonEvent e);
