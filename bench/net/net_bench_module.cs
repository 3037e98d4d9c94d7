namespace net_bench_mod
{
    // The script side of the delivery benchmark: a dispatcher callback as a game writes one (it
    // looks at the body's class), and a count of what it saw.
    public static class Probe
    {
        private static int s_Pushes;

        public static bool Connect(int port)
        {
            s_Pushes = 0;
            return SocketClient.Singleton.Connect("127.0.0.1", port, null, null, OnMessage);
        }

        private static void OnMessage(TcpMessage m)
        {
            if (m.message is SCPushMessage) ++s_Pushes;
        }

        public static int Pushes() { return s_Pushes; }

        public static void Close() { SocketClient.Singleton.Close(); }
    }
}
