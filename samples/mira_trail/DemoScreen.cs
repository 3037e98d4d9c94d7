namespace mira_trail
{
    // The module's small screen: a badge image, a button that reports click and long click, a radar triangle
    // whose fractions follow the game server's pushes (SetRadar; until the first push it breathes
    // on its own), a ring showing a 30-second countdown, a horizontal strip inside a vertical
    // page, and the on-screen console.
    public class DemoScreen
    {
        private const int CountdownFrames = 30 * 60;

        private RadusImage mRadar;
        private CircleImage mRing;
        private bool mPushed;
        private int mFrame;
        private static int sClicks;

        // Clicks on the button since the module loaded.
        public static int ClickCount() { return sClicks; }

        public static DemoScreen Build()
        {
            DemoScreen screen = new DemoScreen();
            SceneObject canvas = UIButtonExtension.CreateNewUI();
            ShowLog.AddTo(UIButtonExtension.CreateUIObject("Console", canvas));

            SceneObject button = Place("Button", canvas, 780, 620, 220, 70);
            BaseImage buttonImage = BaseImage.AddTo(button);
            buttonImage.color = new Color(0.85f, 0.85f, 0.9f, 1);
            UIButtonExtension press = UIButtonExtension.AddTo(button);
            UIButtonExtension.CreateUIText("Text", "Press or hold", button);
            // A click turns the button green, a long press turns the page below purple (colour
            // tweens), and the button bounces (a scale tween); the host hears of each ("OnDemoButton").
            RectTransform buttonRect = button.GetComponent<RectTransform>();
            press.onClick.AddListener(() =>
            {
                sClicks++;
                LogUtils.Log("mira_trail button click");
                Tween.ColorTo(buttonImage, new Color(0.3f, 0.85f, 0.4f, 1), 0.3f, Ease.OutQuad);
                buttonRect.localScale = new Vector2(1.1f, 1.1f);
                Tween.Scale(buttonRect, new Vector2(1, 1), 0.4f, Ease.OutBounce);
                screen.Report("click");
            });

            // A badge: the PNG the module carries (built in as a resource), shown by an image.
            SceneObject badge = Place("Badge", canvas, 300, 400, 128, 128);
            BaseImage.AddTo(badge).sprite = Sprite.FromResource(typeof(DemoScreen).Assembly, "badge.png");

            SceneObject radar = Place("Radar", canvas, 800, 400, 220, 220);
            screen.mRadar = RadusImage.AddTo(radar);
            screen.mRadar.color = new Color(0.2f, 0.6f, 1, 1);

            SceneObject ring = Place("Countdown", canvas, 1100, 400, 200, 200);
            screen.mRing = CircleImage.AddTo(ring, false, 24);
            screen.mRing.color = new Color(1, 0.7f, 0.2f, 1);

            // A vertical page whose content holds rows and one horizontal strip of tiles.
            SceneObject page = Place("Page", canvas, 960, 140, 560, 220);
            BaseImage pageImage = BaseImage.AddTo(page);
            pageImage.color = new Color(0.2f, 0.22f, 0.26f, 1);
            press.onLongClick.AddListener(() =>
            {
                LogUtils.LogWarning("mira_trail button long click");
                Tween.ColorTo(pageImage, new Color(0.45f, 0.2f, 0.6f, 1), 0.3f, Ease.InOutSine);
                screen.Report("long");
            });
            SceneObject pageContent = TopContent("PageContent", page, 0, 420);
            ScrollRect pageScroll = ScrollRect.AddTo(page, pageContent, true);
            for (int row = 0; row < 3; row++)
            {
                SceneObject line = Place("Row" + row, pageContent, 280, 400 - 110 - row * 90, 520, 70);
                BaseImage.AddTo(line).color = new Color(0.3f, 0.32f + 0.1f * row, 0.4f, 1);
            }
            SceneObject strip = Place("Strip", pageContent, 280, 400 - 20, 520, 70);
            BaseImage.AddTo(strip).color = new Color(0.25f, 0.25f, 0.3f, 1);
            SceneObject stripContent = TopContent("StripContent", strip, 1000, 0);
            VHScrollRect.AddTo(strip, stripContent, false, pageScroll);
            for (int tile = 0; tile < 8; tile++)
            {
                SceneObject t = Place("Tile" + tile, stripContent, 60 + tile * 120, 35, 100, 60);
                BaseImage.AddTo(t).color = new Color(0.9f - 0.1f * tile, 0.4f, 0.3f + 0.08f * tile, 1);
            }
            LogUtils.Log("mira_trail screen ready");
            return screen;
        }

        private int mReports;

        private void Report(string what)
        {
            mReports++;
            MethodManager manager = MethodManager.Singleton;
            NativeInterface.CallClientFunc("OnDemoButton", manager == null ? "" : manager.GetMethodName(),
                new object[] { "event", what, "count", mReports });
        }

        // A push of the game server ({"push":N}): the radar moves to fractions drawn from N.
        public void OnPush(string json)
        {
            int n = 0;
            foreach (char c in json ?? "")
            {
                if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
            }
            SetRadar(0.3f + 0.7f * ((n * 37) % 100) / 100f, 0.3f + 0.7f * ((n * 61) % 100) / 100f,
                     0.3f + 0.7f * ((n * 89) % 100) / 100f);
            LogUtils.Log("mira_trail radar push " + n);
        }

        // Three fractions of the radius, 0 to 1.
        public void SetRadar(float first, float second, float third)
        {
            mPushed = true;
            mRadar.firstPercent = first;
            mRadar.secondePercent = second;
            mRadar.thirdPercent = third;
        }

        public void Update()
        {
            mFrame++;
            mRing.FillPercent = 1 - (float)(mFrame % CountdownFrames) / CountdownFrames;
            if (!mPushed)
            {
                float t = mFrame / 60.0f;
                mRadar.firstPercent = 0.7f + 0.3f * (float)System.Math.Sin(t);
                mRadar.secondePercent = 0.7f + 0.3f * (float)System.Math.Sin(t + 2.1);
                mRadar.thirdPercent = 0.7f + 0.3f * (float)System.Math.Sin(t + 4.2);
            }
        }

        // A child of parent with its pivot at (x, y) from the parent's bottom-left corner.
        private static SceneObject Place(string name, SceneObject parent, float x, float y, float w, float h)
        {
            SceneObject go = UIButtonExtension.CreateUIObject(name, parent);
            RectTransform rt = RectTransform.Of(go);
            rt.anchorMin = new Vector2(0, 0);
            rt.anchorMax = new Vector2(0, 0);
            rt.pivot = new Vector2(0.5f, 0.5f);
            rt.sizeDelta = new Vector2(w, h);
            rt.anchoredPosition = new Vector2(x, y);
            return go;
        }

        // Scrolled content of a view: top-left aligned; a zero width or height follows the view.
        private static SceneObject TopContent(string name, SceneObject view, float w, float h)
        {
            SceneObject go = UIButtonExtension.CreateUIObject(name, view);
            RectTransform rt = RectTransform.Of(go);
            rt.anchorMin = new Vector2(0, h == 0 ? 0 : 1);
            rt.anchorMax = new Vector2(w == 0 ? 1 : 0, 1);
            rt.pivot = new Vector2(0, 1);
            rt.sizeDelta = new Vector2(w, h);
            rt.anchoredPosition = new Vector2(0, 0);
            return go;
        }
    }
}
