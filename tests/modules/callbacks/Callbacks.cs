using System;
using System.Collections.Generic;
using System.Reflection;

namespace callbacks
{
    // Script functions handed to the shell as callbacks; each writes what it received into log.
    public static class Lambdas
    {
        public static int clicks;
        public static string log = "";

        public static void ResetLog() { clicks = 0; log = ""; }
        public static string Log() { return log; }
        public static int Clicks() { return clicks; }

        public static Action Click() { return () => clicks++; }
        public static UIAction UIClick() { return () => clicks++; }
        public static Action<int> AddClicks() { return n => clicks += n; }
        public static Action<HTTPRequest, long, long> Progress()
        {
            return (request, downloaded, total) => log += (request == null ? "null" : "request") + ":" + downloaded + "/" + total;
        }
        public static Func<string, bool> StartsWithA() { return s => s.StartsWith("a"); }
        public static Action<SkeletonTrackEntry, SkeletonEvent> TrackEvent()
        {
            return (entry, e) => log += (entry == null ? "null" : "entry") + "," + (e == null ? "null" : "event");
        }
        public static Action<Vector2> Moved() { return v => log += v.x + "," + v.y; }
        public static Action<UIEventData> Pointer() { return d => log += d.position.x + "," + d.position.y + ":" + d.button; }
        public static Func<UIRaycastHit, bool> Deep() { return h => h.depth > 1 && h.distance < 10f; }
        public static Func<HotFixAbsClass, bool> IsQuiet() { return c => c.GetType().Name == "Quiet"; }
        public static Action<double> UnregisteredKind() { return d => { }; }

        // One script function of every action and function kind of the delegate table, in order.
        public static Delegate[] EveryKind()
        {
            return new Delegate[] {
                new Action<ScrollListItem, object>((a, b) => { }),
                new Action<ScrollListItem, ScrollListView>((a, b) => { }),
                new Func<ScrollListView, int, ScrollListItem>((a, b) => null),
                new Func<StaggeredGridView, int, StaggeredGridItem>((a, b) => null),
                new Action<float>(a => { }),
                new Action<float, float>((a, b) => { }),
                new Action<object>(a => { }),
                new Action<Color>(a => { }),
                new Action<Color, object>((a, b) => { }),
                new Action<Vector2>(a => { }),
                new Action<Vector3>(a => { }),
                new Action<float, object>((a, b) => { }),
                new Action<TweenEvent>(a => { }),
                new Action<int>(a => { }),
                new Action<int, int>((a, b) => { }),
                new Action<int, object>((a, b) => { }),
                new Action<string>(a => { }),
                new Action<bool>(a => { }),
                new Action<string, string>((a, b) => { }),
                new Action<string, byte[]>((a, b) => { }),
                new Action<string, bool>((a, b) => { }),
                new Action<string, object>((a, b) => { }),
                new Action<object, object>((a, b) => { }),
                new Action<AudioClip>(a => { }),
                new Action<SceneObject>(a => { }),
                new Action<TouchFinger>(a => { }),
                new Action<List<TouchFinger>>(a => { }),
                ActionOf("TimeLine"),
                new Action<HTTPRequest, HTTPResponse>((a, b) => { }),
                new Action<HTTPRequest, long, long>((a, b, c) => { }),
                new Func<string, bool>(a => true),
                new Action<TrackEntryCallback>(a => { }),
                new Action<TrackEntryEventCallback>(a => { }),
                new Action<SkeletonTrackEntry, SkeletonEvent>((a, b) => { }),
                new Action<SkeletonTrackEntry>(a => { }),
                new Func<HotFixAbsClass, bool>(a => true),
                new Action<UIAction>(a => { }),
                new Action<UIAction<Vector2>>(a => { }),
                new Action<UIAction<Vector3>>(a => { }),
                new Action<UIAction<bool>>(a => { }),
                new Action<UIAction<int>>(a => { }),
                new Action<UIAction<float>>(a => { }),
                new Action<UIEventData>(a => { }),
                new Action<UIAction<UIEventData>>(a => { }),
                new Func<object, bool>(a => true),
                new Action<ScrollListView, ScrollListItem>((a, b) => { }),
                new Func<UIRaycastHit, bool>(a => true),
                new Action<bool, object>((a, b) => { }),
                ActionOf("TcpMessage"),
                new Action<long, long>((a, b) => { }),
            };
        }

        // An action of one parameter of the named script API class, made by reflection so that this
        // module builds while that class is still to come; null when the API has no such class.
        static Delegate ActionOf(string typeName)
        {
            Type t = Type.GetType(typeName + ", ShellApi");
            if (t == null) return null;
            MethodInfo ignore = typeof(Lambdas).GetMethod("Ignore", BindingFlags.NonPublic | BindingFlags.Static);
            return Delegate.CreateDelegate(typeof(Action<>).MakeGenericType(t), ignore.MakeGenericMethod(t));
        }

        static void Ignore<T>(T value) { }

        // One callback of every convertor's target type, C1 first.
        public static Delegate[] EveryTarget()
        {
            return new Delegate[] {
                new HttpRequestFinished((a, b) => { }),
                new HttpDownloadProgress((a, b, c) => { }),
                new Predicate<string>(a => true),
                new TrackEntryCallback(a => { }),
                new TrackEntryEventCallback((a, b) => { }),
                new Predicate<HotFixAbsClass>(a => true),
                new UIAction(() => { }),
                new UIAction<Vector2>(a => { }),
                new UIAction<Vector3>(a => { }),
                new UIAction<bool>(a => { }),
                new UIAction<int>(a => { }),
                new UIAction<float>(a => { }),
                new UIAction<UIEventData>(a => { }),
                new Predicate<object>(a => true),
                new Predicate<UIRaycastHit>(a => true),
            };
        }
    }
}
