using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

// Request methods of the HTTP client, passed through to it unchanged.
public enum HTTPMethods
{
    Get = 0,
    Head = 1,
    Post = 2,
    Put = 3,
    Delete = 4,
    Patch = 5,
}

// One typed HTTP request made by NetWorkManager.CreateMessagePak: base address, URL path of its
// message type, the type, and form fields.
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

    public string Host { get { return m_Host; } }
    public string Url { get { return m_Url; } }
    public string MsgType { get { return m_MsgType; } }

    // Sets one form field, replacing a field of the same name.
    public void AddParam(string strKey, string strValue)
    {
        if (!m_Params.ContainsKey(strKey)) m_Order.Add(strKey);
        m_Params[strKey] = strValue;
    }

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

public sealed partial class NetWorkManager
{
    // A request of a declared message type for the base address strHost; null (and an error
    // line) for a type the module does not declare.
    public NetMessagePak CreateMessagePak(string typeName, string strHost)
    {
        string url = MessageUrl(typeName);
        return url == null ? null : new NetMessagePak(strHost, url, typeName);
    }

    // Plain request: form fields of param; callback gets a non-empty answer body, failedaction
    // runs otherwise.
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

    // Typed request: the JSON answer is decoded into the script class named like the message
    // type and handed to its handler; callBack gets the handler's result.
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

    // Proxy of every later request; null or "" removes it.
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
