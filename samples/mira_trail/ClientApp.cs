using System.Collections;

namespace mira_trail
{
    // The module's root class: the shell creates it by the name "mira_trail.ClientApp" when the
    // start scene loads and forwards its lifecycle calls here.
    public class ClientApp : HotFixAbsClass
    {
        private HotFixedObject mObject;
        private int mFrames;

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
        }

        public override void Update()
        {
            mFrames++;
            if (mFrames == 1) LogUtils.Log("mira_trail ClientApp.Update first frame");
        }

        public override void LateUpdate()
        {
            if (mFrames == 1) LogUtils.Log("mira_trail ClientApp.LateUpdate first frame");
        }

        public override void OnDestory()
        {
            LogUtils.Log("mira_trail ClientApp.OnDestory after " + mFrames + " frames");
        }

        // A routine that needs no timer: one step per frame.
        private IEnumerator Greeting()
        {
            for (int step = 1; step <= 3; step++)
            {
                LogUtils.Log("mira_trail routine step " + step);
                yield return null;
            }
            LogUtils.Log("mira_trail routine done");
        }
    }
}
