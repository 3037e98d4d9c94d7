using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

/// <summary>Request methods of the HTTP client, passed through to it unchanged.</summary>
public enum HTTPMethods
{
    /// <summary>GET: form fields go in the query string.</summary>
    Get = 0,
    /// <summary>HEAD: like GET, the answer has no body.</summary>
    Head = 1,
    /// <summary>POST: form fields go in the body (form encoded).</summary>
    Post = 2,
    /// <summary>PUT.</summary>
    Put = 3,
    /// <summary>DELETE.</summary>
    Delete = 4,
    /// <summary>PATCH.</summary>
    Patch = 5,
}

/// <summary>
/// One typed HTTP request made by <see cref="NetWorkManager.CreateMessagePak"/>: base address, URL
/// path of its message type, the type, and form fields. Plain data; main thread.
/// </summary>
public sealed class NetMessagePak
{
    private readonly string m_Host;
    private readonly string m_Url;
    private readonly string m_MsgType;
    private readonly Dictionary<string, string> m_Params = new Dictionary<string, string>();
    // Field names in the order they were first set (the order they are sent in).
    private readonly List<string> m_Order = new List<string>();

    internal NetMessagePak(string host, string url, string msgType)
    {
        m_Host = host;
        m_Url = url;
        m_MsgType = msgType;
    }

    /// <summary>The base address the request goes to.</summary>
    public string Host { get { return m_Host; } }
    /// <summary>The URL path that the module declared for the message type (MsgName).</summary>
    public string Url { get { return m_Url; } }
    /// <summary>The message type: the full name of the script class the answer is decoded into.</summary>
    public string MsgType { get { return m_MsgType; } }

    /// <summary>Sets one form field, replacing a field of the same name (fields are sent in the order first set).</summary>
    public void AddParam(string strKey, string strValue)
    {
        if (!m_Params.ContainsKey(strKey)) m_Order.Add(strKey);
        m_Params[strKey] = strValue;
    }

    /// <summary>The form fields set so far (the live dictionary, not a copy).</summary>
    public Dictionary<string, string> GetParams() { return m_Params; }

    internal string[] Keys()
    {
        var keys = new List<string>();
        foreach (var k in m_Order) if (m_Params.ContainsKey(k)) keys.Add(k);
        foreach (var k in m_Params.Keys) if (!keys.Contains(k)) keys.Add(k);
        return keys.ToArray();
    }

    internal string[] Values(string[] keys)
    {
        var values = new string[keys.Length];
        for (int i = 0; i < keys.Length; i++) values[i] = m_Params[keys[i]];
        return values;
    }
}

/// <summary>
/// HTTP messages for script code: plain requests with a text callback, and typed messages that
/// the module declares with <c>MessageData.MsgAttribute</c> on its class <c>MessageData.MsgDef</c>.
/// Main thread only; callbacks run on the main thread from the HTTP client's poll. Failures are
/// logged; a request that cannot complete calls the failure callback.
/// </summary>
public sealed partial class NetWorkManager
{
    /// <summary>
    /// A request of a declared message type for the base address <paramref name="strHost"/>;
    /// null (and an error line) for a type the module does not declare.
    /// </summary>
    public NetMessagePak CreateMessagePak(string typeName, string strHost)
    {
        string url = MessageUrl(typeName);
        return url == null ? null : new NetMessagePak(strHost, url, typeName);
    }

    /// <summary>
    /// Plain request to <paramref name="url"/> with the form fields of <paramref name="param"/>
    /// (may be null): <paramref name="callback"/> gets a non-empty answer body as text,
    /// <paramref name="failedaction"/> runs otherwise (no answer, an error status, an empty body).
    /// </summary>
    public void SendMessage(HTTPMethods method, string url, Dictionary<string, string> param, Action<string> callback,
                            Action failedaction)
    {
        string[] keys = null, values = null;
        if (param != null)
        {
            keys = new string[param.Count];
            values = new string[param.Count];
            int i = 0;
            foreach (var pair in param)
            {
                keys[i] = pair.Key;
                values[i] = pair.Value;
                i++;
            }
        }
        SendPlain((int)method, url, keys, values, callback, failedaction);
    }

    /// <summary>
    /// Typed request: the JSON answer is decoded into the script class named like the message
    /// type and handed to its handler; <paramref name="callBack"/> gets the handler's result.
    /// <paramref name="FailedBack"/> runs when the request fails or its answer cannot be decoded
    /// (the reason is logged). <paramref name="isSync"/> is accepted and ignored: requests never
    /// block the frame.
    /// </summary>
    public void SendMessage(NetMessagePak msg, HTTPMethods method, bool isSync, Action<bool> callBack, Action FailedBack)
    {
        if (msg == null)
        {
            SendTyped(null, null, null, null, null, (int)method, callBack, FailedBack);
            return;
        }
        string[] keys = msg.Keys();
        SendTyped(msg.Host, msg.Url, msg.MsgType, keys, msg.Values(keys), (int)method, callBack, FailedBack);
    }

    /// <summary>Proxy ("host:port" or a URL) of every later request; null or "" removes it.</summary>
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetProxy(string url);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern string MessageUrl(string typeName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern void SendPlain(int method, string url, string[] keys, string[] values, Action<string> callback,
                                  Action failedaction);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private extern void SendTyped(string host, string url, string msgType, string[] keys, string[] values, int method,
                                  Action<bool> callBack, Action FailedBack);
}
