using System;

namespace bench_mod
{
    // A script class whose per-frame call does a minimal amount of work.
    public class Ticker : HotFixAbsClass
    {
        public int frames;

        public override void Instantiate(HotFixedObject obj) { }

        public override void Update() { frames++; }
    }

    // A script class that overrides no lifecycle hook: every per-frame call finds nothing to run.
    public class Idle : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
    }

    // Callbacks that the shell holds and calls, each doing the same minimal work as Ticker.Update.
    public static class Callbacks
    {
        public static int calls;
        public static object sink;

        public static Action MakeAction() { return () => { calls++; }; }
        public static UIAction MakeUIAction() { return () => { calls++; }; }
        public static UIAction<int> MakeUIActionInt() { return v => { calls += v; }; }
        public static Action<long, long> MakeProgress() { return (a, b) => { calls++; }; }
        public static Predicate<object> MakeObjectPredicate() { return o => { calls++; return o != null; }; }

        // A line of real time that ticks every second and never ends within a benchmark.
        public static TimeLine RegisterTicking()
        {
            TimeLine line = TimerManager.Register(0, 0, 0, long.MaxValue / 2, true, false, t => { calls++; });
            line.CallbackInterval = 1;
            return line;
        }

        // The lines that RegisterRange made, kept so that they can be unregistered.
        static TimeLine[] lines = new TimeLine[0];
        public static void UnRegisterRange(int from, int count)
        {
            for (int i = from; i < from + count; i++) TimerManager.UnRegister(lines[i]);
        }
        // Registers lines [from, from + count): countdowns of `seconds` real-time seconds, each
        // with a lambda of its own.
        public static void RegisterRange(int from, int count, long seconds)
        {
            if (lines.Length < from + count) Array.Resize(ref lines, from + count);
            for (int i = from; i < from + count; i++)
            {
                int k = i;
                lines[i] = TimerManager.Register(seconds, t => { calls += k & 1; }, true);
            }
        }
        // `pairs` times: register a countdown and unregister it again.
        public static void RegisterUnRegisterPairs(int pairs)
        {
            for (int i = 0; i < pairs; i++)
            {
                TimeLine line = TimerManager.Register(1000, t => { calls++; }, true);
                TimerManager.UnRegister(line);
            }
        }

        // Collects what earlier steps left and waits for its finalizers (they run on the runtime's
        // finalizer thread; calling them from the shell's thread aborts the runtime).
        public static void Collect()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
        }

        // One 16-byte allocation (an object header and no fields).
        public static void AllocateObject() { sink = new object(); }
        // Allocates nothing.
        public static void AllocateNothing() { calls++; }
    }
}
