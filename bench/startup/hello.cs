// The runtime's own start-up, for comparison: `mono hello.exe` runs Main; the bare embedding
// calls One().
public static class Hello
{
    public static int One() { return 1; }
    public static void Main() { System.Console.WriteLine("hello " + One()); }
}
