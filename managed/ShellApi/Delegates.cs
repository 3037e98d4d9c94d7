// Callback types that script code hands to the shell, beside the generic System.Action and
// System.Func kinds. Each one is the target type of a convertor: the shell turns a script
// function of the matching action or function kind into a callback of this type.

// UI actions: the callback type of UI events and of button events.
public delegate void UIAction();
public delegate void UIAction<T0>(T0 arg0);

// HTTP callbacks: a finished exchange, and download progress in bytes.
public delegate void HttpRequestFinished(HTTPRequest originalRequest, HTTPResponse response);
public delegate void HttpDownloadProgress(HTTPRequest originalRequest, long downloaded, long downloadLength);

// Skeletal-animation callbacks: a track entry changed state, or fired an animation event.
public delegate void TrackEntryCallback(SkeletonTrackEntry trackEntry);
public delegate void TrackEntryEventCallback(SkeletonTrackEntry trackEntry, SkeletonEvent e);
