using System;
using System.Runtime.CompilerServices;

/// <summary>The shell's shared values and constants that script code reads.</summary>
public static partial class Global
{
    private static readonly SharedRandom s_Srand = new SharedRandom();

    /// <summary>The one pseudo-random generator of the process, shared with the shell's own draws. Main thread.</summary>
    public static Random Srand { get { return s_Srand; } }
}

/// <summary>A System.Random whose numbers come from the shell's shared generator (<see cref="Global.Srand"/>).</summary>
public sealed class SharedRandom : Random
{
    internal SharedRandom() : base(0) { }

    /// <summary>A non-negative number below int.MaxValue.</summary>
    public override int Next() { return NextInt(); }

    /// <summary>A number from 0 up to, not including, maxValue. Throws ArgumentOutOfRangeException for a negative maxValue.</summary>
    public override int Next(int maxValue)
    {
        if (maxValue < 0) throw new ArgumentOutOfRangeException("maxValue");
        return NextInRange(0, maxValue);
    }

    /// <summary>A number from minValue up to, not including, maxValue. Throws ArgumentOutOfRangeException when minValue is above maxValue.</summary>
    public override int Next(int minValue, int maxValue)
    {
        if (minValue > maxValue) throw new ArgumentOutOfRangeException("minValue");
        return NextInRange(minValue, maxValue);
    }

    /// <summary>A number from 0 up to, not including, 1.</summary>
    public override double NextDouble() { return NextUnit(); }

    /// <summary>A number from 0 up to, not including, 1.</summary>
    protected override double Sample() { return NextUnit(); }

    /// <summary>Fills the buffer with random bytes. Throws ArgumentNullException for null.</summary>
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
