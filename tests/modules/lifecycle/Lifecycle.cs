using System;

namespace lifecycle
{
    // Overrides nothing but what it must; its text form is its full type name.
    public class Quiet : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
    }

    // Its own text form.
    public class Named : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override string ToString() { return "named by script"; }
    }

    // Update fails in its first call; LateUpdate keeps counting.
    public class ThrowsOnce : HotFixAbsClass
    {
        public int updates;
        public int lateUpdates;

        public override void Instantiate(HotFixedObject obj) { }
        public override void Update()
        {
            updates++;
            if (updates == 1) throw new InvalidOperationException("update failed once");
        }
        public override void LateUpdate() { lateUpdates++; }
    }

    // A plain class: not a HotFixAbsClass.
    public class NotHotFix
    {
        public int value = 7;
    }
}
