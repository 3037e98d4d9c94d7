namespace handlers
{
    // Counts its calls and answers whether data was given; remembers the request's type.
    public class Counting : IMessageHandler
    {
        public int calls;
        public string requestType = "";

        public override bool Process(object request, object data)
        {
            calls++;
            requestType = request == null ? "null" : request.GetType().FullName;
            return data != null;
        }
    }

    // Fails inside Process.
    public class Failing : IMessageHandler
    {
        public override bool Process(object request, object data)
        {
            throw new System.InvalidOperationException("handler failed");
        }
    }
}
