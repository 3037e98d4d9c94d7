using System;

namespace MessageData
{
    /// <summary>
    /// Declares one typed HTTP message. Put one per message type on the module's class
    /// <c>MessageData.MsgDef</c>: <c>[Msg("game.LoginAnswer", "api/login", "game.LoginHandler")]</c>.
    /// The shell reads the declarations when the module loads: <c>msgType</c> is the full name of the
    /// script class the JSON answer is decoded into (and the message's key), <c>MsgName</c> the URL
    /// path under the HTTP host, <c>MsgHandler</c> the full name of the <see cref="IMessageHandler"/>
    /// that receives the decoded answer. The first declaration of a type wins; one without a type
    /// declares nothing. Read once at load, on the main thread.
    /// </summary>
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public class MsgAttribute : Attribute
    {
        /// <summary>Full name of the answer's script class; the message's key.</summary>
        public string msgType;
        /// <summary>URL path of the message under the HTTP host.</summary>
        public string MsgName;
        /// <summary>Full name of the handler class (derived from IMessageHandler).</summary>
        public string MsgHandler;

        /// <summary>Declares the message type <paramref name="type"/> at <paramref name="name"/>, handled by <paramref name="handler"/>.</summary>
        public MsgAttribute(string type, string name, string handler)
        {
            msgType = type;
            MsgName = name;
            MsgHandler = handler;
        }
    }
}
