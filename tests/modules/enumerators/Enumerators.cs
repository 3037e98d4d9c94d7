using System;
using System.Collections;
using System.Collections.Generic;

namespace enumerators
{
    // Implements every enumerator member explicitly, so that only the interface-qualified
    // names exist: "System.Collections.IEnumerator.get_Current", "System.IDisposable.Dispose", ...
    public class ExplicitEnumerator : IEnumerator<object>
    {
        public int moves;
        public int disposals;

        object IEnumerator<object>.Current { get { return "generic current"; } }
        object IEnumerator.Current { get { return "plain current"; } }
        bool IEnumerator.MoveNext() { moves++; return true; }
        void IEnumerator.Reset() { moves = 0; }
        void IDisposable.Dispose() { disposals++; }
    }

    // Counts to a limit with public members; Current is the step number as a boxed int.
    public class CountingEnumerator : IEnumerator<object>
    {
        public int step;
        public int limit = 3;
        public int resets;
        public int disposals;

        public object Current { get { return step; } }
        public bool MoveNext() { if (step >= limit) return false; step++; return true; }
        public void Reset() { step = 0; resets++; }
        public void Dispose() { disposals++; }
    }

    public static class Routines
    {
        public static List<string> log = new List<string>();

        // A compiler-built iterator: public MoveNext, Dispose and Reset, explicit Current.
        public static IEnumerator Steps()
        {
            log.Add("first");
            yield return null;
            log.Add("second");
            yield return "value";
            log.Add("done");
        }

        public static string Log() { return string.Join(" ", log.ToArray()); }
        public static ExplicitEnumerator Explicit() { return new ExplicitEnumerator(); }
        public static CountingEnumerator Counting() { return new CountingEnumerator(); }
    }
}
