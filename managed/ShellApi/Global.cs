using System;
using System.Runtime.CompilerServices;

// The shell's shared values that script code reads.
public static partial class Global
{
    private static readonly SharedRandom s_Srand = new SharedRandom();

    // The one pseudo-random generator of the process, shared with the shell's own draws.
    public static Random Srand { get { return s_Srand; } }
}

// A System.Random whose numbers come from the shell's shared generator.
public sealed class SharedRandom : Random
{
    internal SharedRandom() : base(0) { }

    public override int Next() { return NextInt(); }

    public override int Next(int maxValue)
    {
        if (maxValue < 0) throw new ArgumentOutOfRangeException("maxValue");
        return NextInRange(0, maxValue);
    }

    public override int Next(int minValue, int maxValue)
    {
        if (minValue > maxValue) throw new ArgumentOutOfRangeException("minValue");
        return NextInRange(minValue, maxValue);
    }

    public override double NextDouble() { return NextUnit(); }

    protected override double Sample() { return NextUnit(); }

    public override void NextBytes(byte[] buffer)
    {
        if (buffer == null) throw new ArgumentNullException("buffer");
        for (int i = 0; i < buffer.Length; i++) buffer[i] = (byte)NextInRange(0, 256);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern int NextInt();

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern int NextInRange(int minValue, int maxValue);

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern double NextUnit();
}
