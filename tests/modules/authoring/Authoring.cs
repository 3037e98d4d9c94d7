// A module for the authoring-loop tests. It tells the host when it starts and ends, each message
// it hears and each tick of its timer, always with its build number (Build.Number, from a second
// source file that the test writes for each build).
namespace authoring
{
    public class ClientApp : HotFixAbsClass
    {
        private TimeLine mTicker;

        public override void Instantiate(HotFixedObject obj) { }

        public override void Awake() { }

        public override void Start()
        {
            Tell("ModuleStarted");
            ClientMessageDisPatcher.Singleton.ClientCallBackAction.Add(OnHost);
            mTicker = TimerManager.RegisterMsec(3600000, OnTick);
            mTicker.CallbackInterval = 100;
        }

        public override void OnDestory() { Tell("ModuleDestroyed"); }

        private void OnTick(TimeLine line) { Tell("Tick"); }

        private void OnHost(string message)
        {
            NativeInterface.CallClientFunc("Heard", "authoring", new object[] { "build", Build.Number, "message", message });
        }

        private static void Tell(string what)
        {
            NativeInterface.CallClientFunc(what, "authoring", new object[] { "build", Build.Number });
        }
    }
}
