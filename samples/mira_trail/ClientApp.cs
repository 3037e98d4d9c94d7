using System;
using System.Collections;
using System.Threading.Tasks;

namespace mira_trail
{
    // The module's root class: the shell creates it by the name "mira_trail.ClientApp" when the
    // start scene loads and forwards its lifecycle calls here.
    public class ClientApp : HotFixAbsClass
    {
        private HotFixedObject mObject;
        private int mFrames;
        private DemoScreen mScreen;

        public override void Instantiate(HotFixedObject obj)
        {
            mObject = obj;
            int count = obj.datas == null ? 0 : obj.datas.Length;
            LogUtils.Log("mira_trail ClientApp.Instantiate " + obj.hotFixedClassName + " datas=" + count);
        }

        public override void Awake()
        {
            LogUtils.Log("mira_trail ClientApp.Awake module=" + MethodManager.Singleton.GetMethodName());
        }

        public override void Start()
        {
            LogUtils.Log("mira_trail ClientApp.Start");
            MethodManager.Singleton.DoCoroutine(Greeting());
            mScreen = DemoScreen.Build();
            // Each part of the run goes on without the others (a shell without a game server,
            // HTTP client or timers still runs the module's lifecycle).
            Try(ConnectGameServer, "game server");
            Try(StartTimers, "timers");
            Try(SendHttpMessage, "http message");
            Try(LoadAssetMap, "asset map");
            MethodManager.Singleton.DoCoroutine(ExitAfter(RunSeconds));
        }

        public override void Update()
        {
            mFrames++;
            if (mFrames == 1) LogUtils.Log("mira_trail ClientApp.Update first frame");
            if (mScreen != null) mScreen.Update();
        }

        public override void LateUpdate()
        {
            if (mFrames == 1) LogUtils.Log("mira_trail ClientApp.LateUpdate first frame");
        }

        public override void OnDestory()
        {
            LogUtils.Log("mira_trail ClientApp.OnDestory after " + mFrames + " frames");
        }

        // ---- the main job: game server, timers, HTTP message, asset map, exit ----

        private const float RunSeconds = 8f;
        private int mSent;
        private int mReceived;
        private TimeLine mCountdown;
        private TimeLine mRepeating;
        private int mTicks;
        // What the exit report tells the host besides the message counts.
        private bool mConnected;
        private bool mHttpHandled;
        private bool mAwaitOnMain;
        private bool mCountdownEnded;
        private string mHero = "";

        private static string Module { get { return MethodManager.Singleton.GetMethodName(); } }

        private static void Try(Action step, string what)
        {
            try
            {
                step();
            }
            catch (Exception e)
            {
                LogUtils.LogWarning("mira_trail " + what + " unavailable: " + e.Message);
            }
        }

        // Asks the host for "host:port", connects, and sends AUTH and one COMMAND.
        private void ConnectGameServer()
        {
            string server = NativeInterface.CallClientFunc("GetGameServer", Module, new object[0]);
            int colon = server == null ? -1 : server.LastIndexOf(':');
            int port;
            if (colon <= 0 || !int.TryParse(server.Substring(colon + 1), out port))
            {
                LogUtils.LogWarning("mira_trail no game server from the host: \"" + server + "\"");
                return;
            }
            string host = server.Substring(0, colon);
            bool connected = SocketClient.Singleton.Connect(host, port, OnConnected,
                () => LogUtils.LogWarning("mira_trail game server connect failed"), OnServerMessage);
            LogUtils.Log("mira_trail connect " + server + " -> " + connected);
        }

        private void OnConnected()
        {
            LogUtils.Log("mira_trail connected");
            mConnected = true;
            CSAuthMessage auth = new CSAuthMessage();
            auth.origin = 1;
            auth.app = 7;
            auth.version = 1;
            auth.deviceId = "desktop";
            auth.token = "demo-token";
            Send(new TcpMessage(TcpMessage.MessageId.AUTH, auth));

            CSCommandMessage command = new CSCommandMessage();
            command.cmd = "echo";
            Param p1 = new Param();
            p1.key = "trail";
            p1.val = "north";
            command.param.Add(p1);
            Param p2 = new Param();
            p2.key = "step";
            p2.val = "1";
            command.param.Add(p2);
            Send(new TcpMessage(TcpMessage.MessageId.COMMAND, command));
        }

        private void Send(TcpMessage message)
        {
            SocketClient.Singleton.SendMessage(message);
            mSent++;
            LogUtils.Log("mira_trail sent " + message.messageId);
        }

        private void OnServerMessage(TcpMessage message)
        {
            mReceived++;
            LogUtils.Log("mira_trail received " + message.messageId + " " + message.message);
            SCPushMessage push = message.message as SCPushMessage;
            if (push != null && mScreen != null) mScreen.OnPush(push.jsonStr);
        }

        // A countdown over the run, ticking every second, and a repeating two-second timer.
        private void StartTimers()
        {
            mCountdown = TimerManager.Register((long)RunSeconds, OnCountdown, false);
            mCountdown.CallbackInterval = 1;
            mRepeating = TimerManager.RegisterMsec(600000, OnRepeating);
            mRepeating.CallbackInterval = 2000;
        }

        private void OnCountdown(TimeLine line)
        {
            LogUtils.Log("mira_trail countdown " + line.Countdown + (line.IsEnd() ? " (end)" : ""));
            if (line.IsEnd()) mCountdownEnded = true;
        }

        private void OnRepeating(TimeLine line)
        {
            mTicks++;
            LogUtils.Log("mira_trail repeating timer tick " + mTicks);
        }

        // One typed message to the content server's echo endpoint.
        // Awaits the answer; the code after each await runs on the main thread (the shell's
        // synchronization context), which the report to the host states ("awaitOnMain").
        private async void SendHttpMessage()
        {
            NetWorkManager net = MethodManager.Singleton.GetNetWrokManager();
            string baseUrl = NativeInterface.CallClientFunc("GetResourceUrl", Module, null);
            NetMessagePak pak = net == null ? null : net.CreateMessagePak("mira_trail.EchoAnswer", baseUrl);
            if (pak == null)
            {
                LogUtils.LogWarning("mira_trail no typed HTTP message");
                return;
            }
            pak.AddParam("player", "mira");
            pak.AddParam("step", "1");
            mSent++;
            // 1 handled, 0 not handled, -1 failed.
            TaskCompletionSource<int> answer = new TaskCompletionSource<int>();
            net.SendMessage(pak, HTTPMethods.Post, false, handled => answer.TrySetResult(handled ? 1 : 0),
                () => answer.TrySetResult(-1));
            int result = await answer.Task;
            bool onMain = MainThreadDispatcher.IsMainThread;
            if (result < 0)
            {
                LogUtils.LogWarning("mira_trail http message failed");
                return;
            }
            mReceived++;
            mHttpHandled = result == 1;
            LogUtils.Log("mira_trail http message handled=" + mHttpHandled);
            await Task.Delay(10);
            onMain &= MainThreadDispatcher.IsMainThread;
            int worked = await Task.Run(() => 6 * 7);
            mAwaitOnMain = onMain && MainThreadDispatcher.IsMainThread && worked == 42;
        }

        // Downloads the module's "resourceinfo" asset map beside the version file and loads it.
        private void LoadAssetMap()
        {
            string baseUrl = NativeInterface.CallClientFunc("GetResourceUrl", Module, null);
            string url = PathUtils.CombinePath(baseUrl, Module, "resourceinfo");
            DownLoadManager.Singleton.HttpDownLoad(url, (u, bytes) =>
            {
                string path = PathUtils.CombinePath(PathUtils.TempPath, Module + "_resourceinfo");
                FileUtils.WriteAllBytes(path, bytes);
                RAssetMapLoader.Deserialize(path);
                RAssetMap map = RAssetMap.Singleton;
                mHero = map.GetBundelName("hero");
                LogUtils.Log("mira_trail asset map: hero in " + map.GetBundelName("hero") + ", bundles " +
                             string.Join(",", map.GetAllBundleName().ToArray()) + ", static " +
                             string.Join(",", map.GetBundleByType(BundleType.bstatic).ToArray()));
            }, u => LogUtils.LogWarning("mira_trail no asset map at " + u), null, "", false);
        }

        private IEnumerator ExitAfter(float seconds)
        {
            yield return new WaitForSeconds(seconds);
            LogUtils.Log("mira_trail done: sent " + mSent + ", received " + mReceived + ", timer ticks " + mTicks);
            NativeInterface.CallClientFunc("OnDemoStats", Module, new object[] {
                "sent", mSent, "received", mReceived, "connected", mConnected, "http", mHttpHandled,
                "echo", EchoHandler.LastAnswer, "hero", mHero, "countdownEnded", mCountdownEnded,
                "awaitOnMain", mAwaitOnMain });
            if (SocketClient.Singleton != null) SocketClient.Singleton.Close();
            MethodManager.Singleton.OnExitMethod();
        }

        // A routine that needs no timer: one step per frame. The demo publishes the sample built
        // with MIRA_TRAIL_V2 as its version 2: this method is all that differs, so the update
        // travels as a patch of a few hundred bytes.
        private IEnumerator Greeting()
        {
#if MIRA_TRAIL_V2
            for (int step = 1; step <= 4; step++)
            {
                LogUtils.Log("mira_trail version 2 routine step " + step + " of 4");
                yield return null;
            }
            LogUtils.Log("mira_trail version 2 routine done");
#else
            for (int step = 1; step <= 3; step++)
            {
                LogUtils.Log("mira_trail routine step " + step);
                yield return null;
            }
            LogUtils.Log("mira_trail routine done");
#endif
        }
    }
}
