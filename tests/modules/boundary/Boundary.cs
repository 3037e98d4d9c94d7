// Values across the script boundary, family by family, from one table of texts: each text goes
// out through the shell and back, and must come back as the runtime's own UTF-8 round trip of it
// (U+0000 kept, an unpaired surrogate as U+FFFD). Results go to the host as calls the test reads
// from the transcript: "BoundaryResult" per family and case, "BoundaryEcho" per case (the host
// call itself, checked byte for byte by the test), "BoundaryNumbers" (the text forms of numbers),
// and "BoundaryDone" with the listed members that ShellApi.dll lacks at run time.
using System;
using System.Collections.Generic;
using System.Text;

namespace boundary
{
    public class ClientApp : HotFixAbsClass
    {
        // The table: ASCII, accented and CJK text, U+0000, a character outside the BMP, lone
        // surrogates of both kinds, and a high surrogate at the very end.
        static readonly string[] Texts =
        {
            "plain",
            "h\u00e9llo w\u00f6rld \u4e2d\u6587",
            "a\0b\0",
            "smile \U0001F600 end",
            "x\uD800y",
            "x\uDC00y",
            "end\uDBFF",
        };

        int failures;
        int results;
        int frames;

        public override void Instantiate(HotFixedObject obj) { }

        static string Expected(string s) { return Encoding.UTF8.GetString(Encoding.UTF8.GetBytes(s)); }

        // The text with every code unit outside printable ASCII as \uXXXX, for the host call.
        static string Escaped(string s)
        {
            var b = new StringBuilder();
            foreach (char c in s) b.Append(c >= 0x20 && c < 0x7F ? c.ToString() : "\\u" + ((int)c).ToString("x4"));
            return b.ToString();
        }

        void Report(string family, int index, bool ok, string got)
        {
            results++;
            if (!ok) failures++;
            NativeInterface.CallClientFunc("BoundaryResult", "boundary",
                new object[] { "family", family, "case", index, "ok", ok, "got", ok ? "" : Escaped(got ?? "(null)") });
        }

        static bool SameBytes(byte[] a, byte[] b)
        {
            if (a == null || b == null || a.Length != b.Length) return false;
            for (int i = 0; i < a.Length; i++) if (a[i] != b[i]) return false;
            return true;
        }

        static SceneObject s_Button;

        static UIButtonExtension Button()
        {
            if (s_Button == null)
            {
                SceneObject canvas = UIButtonExtension.CreateNewUI();
                s_Button = UIButtonExtension.CreateUIObject("boundary button", canvas);
                BaseImage.AddTo(s_Button);
                UIButtonExtension.AddTo(s_Button);
                UIButtonExtension.CreateUIText("label", "", s_Button);
            }
            return UIButtonExtension.Of(s_Button);
        }

        public override void Start()
        {
            string dir = PathUtils.CombinePath(PathUtils.TempPath, "boundary");
            PathUtils.DirectoryCreate(dir, true);
            for (int i = 0; i < Texts.Length; i++)
            {
                string s = Texts[i];
                string want = Expected(s);
                string got;

                // Files: the UTF-8 bytes written, and the text read back.
                string path = PathUtils.CombinePath(dir, "case" + i + ".txt");
                FileUtils.WriteAllText(path, s);
                byte[] written = FileUtils.ReadFileByBytes(path).ToArray();
                got = FileUtils.ReadAllText(path);
                Report("file bytes", i, SameBytes(written, Encoding.UTF8.GetBytes(s)), Encoding.UTF8.GetString(written));
                Report("file text", i, got == want, got);

                // Strings: joined, split, formatted, added.
                got = StringUtils.LinkText("<", s, ">");
                Report("LinkText", i, got == "<" + want + ">", got);
                string[] parts = StringUtils.StringSplit(s + "|" + s, "|");
                Report("StringSplit", i, parts.Length == 2 && parts[0] == want && parts[1] == want, string.Join("|", parts));
                got = StringUtils.FormatString("[%1]", s);
                Report("FormatString", i, got == "[" + want + "]", got);
                got = StringUtils.AddText(s, s);
                Report("AddText", i, got == want + want, got);

                // UI texts: a button's label.
                UIButtonExtension button = Button();
                button.text = s;
                got = button.text;
                Report("button text", i, got == want, got);

                // Network messages: encoded as UTF-8 and decoded back.
                var auth = new CSAuthMessage();
                auth.token = s;
                byte[] encoded = ProtobufSerilizer.Serialize(auth);
                CSAuthMessage decoded = ProtobufSerilizer.DeSerialize<CSAuthMessage>(encoded);
                got = decoded == null ? null : decoded.token;
                Report("message", i, got == want && auth.token == want, got);

                // Log lines: the test finds the text in the error log file.
                LogUtils.LogError("boundary log " + i + " <" + s + ">");

                // Host calls: the test reads the message from the transcript.
                NativeInterface.CallClientFunc("BoundaryEcho", "boundary", new object[] { "case", i, "text", s });
            }

            // Bytes that are not UTF-8 become text with U+FFFD, never null.
            string bad = PathUtils.CombinePath(dir, "bad.txt");
            FileUtils.WriteAllBytes(bad, new byte[] { 0x61, 0xFF, 0x62 });
            string read = FileUtils.ReadAllText(bad);
            Report("bad bytes", 0, read == "a\uFFFDb", read);

            NativeInterface.CallClientFunc("BoundaryNumbers", "boundary",
                new object[] { "f", 0.1f, "fs", 0.1f.ToString(), "d", 1.0 / 3, "ds", (1.0 / 3).ToString(), "e", 1e20,
                               "es", 1e20.ToString(), "b", true, "bs", true.ToString(), "l", long.MinValue,
                               "ls", long.MinValue.ToString() });

            CheckMembers();

            List<string> missing = ListedMembers.Missing();
            NativeInterface.CallClientFunc("BoundaryDone", "boundary",
                new object[] { "failures", failures, "results", results, "missing", missing.Count,
                               "first", missing.Count == 0 ? "" : missing[0] });
        }

        // A few members beyond the text families, each with what it must give.
        void CheckMembers()
        {
            // A script class hosted by a BaseBehaviour that script code added.
            SceneObject host = UIButtonExtension.CreateUIObject("behaviour host", null);
            var record = new HotFixedObject();
            record.hotFixedClassName = "boundary.Hosted";
            BaseBehaviour behaviour = BaseBehaviour.AddTo(host, record);
            Hosted hosted = behaviour.HotFixClass as Hosted;
            Report("api BaseBehaviour", 0, hosted != null && hosted.entries == 1 && hosted.awake, hosted == null ? null : "" + hosted.entries);

            // The asset map's data in, out and as JSON text.
            var data = new RAssetMapData();
            data.methodName = "boundary";
            var bundle = new RAssetMapData.PlatFormManiFestEntry();
            bundle.bundleName = "bdynamic_hero";
            bundle.bundleBuildPath = "build/hero";
            bundle.Dependencies.Add("shared_fonts");
            data.maniFestList.Add(bundle);
            data.assetEntryList.Add(new RAssetMapData.AssetMapEntry("hero", "bdynamic_hero"));
            RAssetMap map = RAssetMap.Singleton;
            map.Init(data);
            List<string> deps = map.GetAllDependencies("bdynamic_hero");
            RAssetMapData back = map.assetMapData;
            Report("api RAssetMap", 0,
                   deps != null && deps.Count == 1 && deps[0] == "shared_fonts" && map.GetBundleBuildPath("bdynamic_hero") == "build/hero" &&
                   back.assetEntryList.Count == 1 && back.assetEntryList[0].bundelType == BundleType.bdynamic &&
                   map.ToString().StartsWith("{\"maniFestList\""), map.ToString());
            map.Clear();

            // Timer lines found by id, paused and destroyed from script code.
            TimeLine line = TimerManager.Register(100, null, false);
            TimeLine found = TimerManager.GetTimerLine(line.LineId);
            line.Pause();
            line.Destroy();
            Report("api TimeLine", 0, found == line && line.Destroyed && line.EndDate == line.BeginDate + line.Duration, "" + line.LineId);

            // The listener list as a list.
            ClientCallBackList listeners = ClientMessageDisPatcher.Singleton.ClientCallBackAction;
            Action<string> listener = OnHostMessage;
            int before = listeners.Count;
            listeners.Insert(0, listener);
            bool listed = listeners[0] == listener && listeners.IndexOf(listener) == 0 && listeners.Count == before + 1;
            listeners.RemoveAt(0);
            Report("api ClientCallBackAction", 0, listed && listeners.Count == before, "" + listeners.Count);

            // A pooled byte buffer and protobuf text of a big-endian frame header.
            ByteBuffer buffer = ByteBuffer.GetFromPool(4);
            buffer.writeIndex = 0;
            buffer.WriteInt(Global.SOCKET_FLAG);
            bool flag = buffer.buf[0] == 0x24 && buffer.buf[3] == 0x57;
            buffer.Dispose();
            Report("api ByteBuffer", 0, flag && ByteBuffer.pool.Count >= 1, "");

            // The registry, the configuration and the root component as script code sees them.
            GameConfig config = SingleManager.Singleton.GetGameConfig();
            Report("api registry", 0,
                   config != null && config == GameConfig.Singleton && config.MethodVersion == "1.0" &&
                   config.methodName == "boundary" && global::ClientApp.Singleton != null && global::ClientApp.Singleton.hotFixClass == this &&
                   SingleManager.Singleton.GetTimeManager() == TimerManager.Singleton,
                   config == null ? null : config.MethodVersion);
        }

        static void OnHostMessage(string message) { }

        public override void Update()
        {
            if (++frames == 3) MethodManager.Singleton.OnExitMethod();
        }
    }

    // The class a BaseBehaviour hosts: counts the entries its record came with.
    public class Hosted : HotFixAbsClass
    {
        public int entries = -1;
        public bool awake;

        public override void Instantiate(HotFixedObject obj) { entries = obj.datas == null ? 0 : obj.datas.Length; }
        public override void Awake() { awake = true; }
    }
}
