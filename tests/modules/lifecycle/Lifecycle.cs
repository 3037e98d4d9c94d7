using System;

namespace lifecycle
{
    // Records every lifecycle call in order, separated by spaces.
    public class Recorder : HotFixAbsClass
    {
        public string log = "";

        public override void Instantiate(HotFixedObject obj) { log += "Instantiate "; }
        public override void Awake() { log += "Awake "; }
        public override void Start() { log += "Start "; }
        public override void Update() { log += "Update "; }
        public override void LateUpdate() { log += "LateUpdate "; }
        public override void FixedUpdate() { log += "FixedUpdate "; }
        public override void OnDestory() { log += "OnDestory "; }
    }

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
