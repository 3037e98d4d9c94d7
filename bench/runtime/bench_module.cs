namespace bench_mod
{
    // A script class whose per-frame call does a minimal amount of work.
    public class Ticker : HotFixAbsClass
    {
        public int frames;

        public override void Instantiate(HotFixedObject obj) { }

        public override void Update() { frames++; }
    }
}
