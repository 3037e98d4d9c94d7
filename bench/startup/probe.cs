namespace startup_probe
{
    // The least module: it leaves as soon as the shell starts it, so the player's whole run is
    // its cold start.
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override void Start() { MethodManager.Singleton.OnExitMethod(); }
    }
}
