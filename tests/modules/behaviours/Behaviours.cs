namespace behaviours
{
    // Records every lifecycle call in order, separated by spaces, and the entries of the record
    // it receives, each as "objname", "+o" when it names a scene object and "+c" when a component.
    public class Probe : HotFixAbsClass
    {
        public string log = "";
        public string entries = "";
        public int entryCount = -1;

        public override void Instantiate(HotFixedObject obj)
        {
            log += "Instantiate ";
            if (obj.datas == null) return;
            entryCount = obj.datas.Length;
            foreach (HotFixedObject.HotFixedData d in obj.datas)
            {
                entries += d.objname + (d.o != null ? "+o" : "") + (d.compoent != null ? "+c" : "") + ";";
            }
        }
        public override void Awake() { log += "Awake "; }
        public override void Start() { log += "Start "; }
        public override void Update() { log += "Update "; }
        public override void LateUpdate() { log += "LateUpdate "; }
        public override void FixedUpdate() { log += "FixedUpdate "; }
        public override void OnDestory() { log += "OnDestory "; }
    }

    // Awake fails; the behaviour keeps the class anyway.
    public class FailingAwake : HotFixAbsClass
    {
        public int awakes;
        public override void Instantiate(HotFixedObject obj) { }
        public override void Awake() { awakes++; throw new System.InvalidOperationException("awake failed"); }
    }

    // Script code that listens to clicks on a scene object with two listeners.
    public static class Listeners
    {
        public static string log = "";
        public static string Log() { return log; }

        public static void ListenTwice(SceneObject go)
        {
            HotFixAbsClass.ListenerEvent(go, UIEventKind.PointerClick, d => log += "first:" + d.position.x + " ");
            HotFixAbsClass.ListenerEvent(go, UIEventKind.PointerClick, d => log += "second ");
        }
    }
}
