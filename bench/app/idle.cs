namespace idle_probe
{
    // A module that starts and then does nothing: every frame of its run is an idle frame.
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
    }
}
