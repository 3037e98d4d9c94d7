// The root class of the module: the shell creates my_module.ClientApp when the scene "Start"
// loads and forwards the lifecycle calls to it, on the main thread.
using System.Linq;

namespace my_module
{
    public class ClientApp : HotFixAbsClass
    {
        int frames;
        TimeLine ticker;

        public override void Instantiate(HotFixedObject obj) { }

        public override void Awake()
        {
            LogUtils.Log("my_module awake");
        }

        public override void Start()
        {
            var squares = Enumerable.Range(1, 4).Select(i => i * i).ToArray();
            LogUtils.Log("my_module started: " + string.Join(",", squares));
            // A 3-second countdown whose callback runs at once and then once a second.
            ticker = TimerManager.Register(3, OnTick, false);
            ticker.CallbackInterval = 1;
        }

        void OnTick(TimeLine line)
        {
            LogUtils.Log("countdown " + line.Countdown);
        }

        public override void Update()
        {
            // Ends the run after 300 frames (about 5 s); remove this for a module that runs for good.
            if (++frames == 300) MethodManager.Singleton.OnExitMethod();
        }

        public override void OnDestory()
        {
            LogUtils.Log("my_module destroyed");
        }
    }
}
