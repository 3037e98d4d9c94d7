using System;

// The typed HTTP message of the sample: the content server's echo endpoint, declared with the
// shell's MessageData.MsgAttribute.
namespace MessageData
{
    [Msg("mira_trail.EchoAnswer", "api/echo", "mira_trail.EchoHandler")]
    public class MsgDef
    {
    }
}

namespace mira_trail
{
    public class EchoParams
    {
        public string player;
        public string step;
    }

    // The echo endpoint's answer: {"code":0,"msg":"ok","path":"/api/echo","params":{...}}.
    public class EchoAnswer
    {
        public int code = -1;
        public string msg;
        public string path;
        public EchoParams @params;
    }

    public class EchoHandler : IMessageHandler
    {
        // "<path> <player>" of the last decoded answer ("" before one); the exit report carries it.
        public static string LastAnswer = "";

        public override bool Process(object request, object data)
        {
            EchoAnswer answer = data as EchoAnswer;
            if (answer == null) return false;
            string player = answer.@params == null ? "?" : answer.@params.player;
            LastAnswer = answer.path + " " + player;
            LogUtils.Log("mira_trail http answer code=" + answer.code + " msg=" + answer.msg + " path=" + answer.path +
                         " player=" + player);
            return answer.code == 0;
        }
    }
}
