namespace versioned
{
    // The root class of a module built in two versions from this one source.
    public class ClientApp : HotFixAbsClass
    {
#if VERSION2
        public const string Version = "2";
#else
        public const string Version = "1";
#endif
        public string log = "";

        public override void Instantiate(HotFixedObject obj) { log += "Instantiate" + Version + " "; }
        public override void Awake() { log += "Awake" + Version + " "; }
        public override void Update() { log += "Update" + Version + " "; }
    }
}
