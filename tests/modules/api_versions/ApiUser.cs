// One module source, built against three builds of ShellApi.dll (see tests/hotfix/api): the
// previous API, the current one, and the next one. USE_NEXT_MEMBER calls a member that only the
// next API has.
namespace api_user
{
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }

        public static int Touch()
        {
#if USE_NEXT_MEMBER
            return Global.NextApiOnly();
#else
            return StringUtils.AddText("a", "b").Length;
#endif
        }
    }
}
