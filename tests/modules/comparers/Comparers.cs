using System;
using System.Collections.Generic;

namespace comparers
{
    public class Score
    {
        public int value;
        public Score(int value) { this.value = value; }
    }

    // Orders scores by value.
    public class ByValue : IComparer<Score>
    {
        public int calls;
        public int Compare(Score x, Score y) { calls++; return x.value.CompareTo(y.value); }
    }

    // Its "Compare" of two parameters answers a boolean; the interface member is explicit.
    public class BooleanCompare : IComparer<Score>
    {
        int IComparer<Score>.Compare(Score x, Score y) { return 0; }
        public bool Compare(Score x, Score y) { return x.value < y.value; }
    }

    // Scores are equal when their values are; the hash is the value.
    public class SameValue : IEqualityComparer<Score>
    {
        public bool Equals(Score x, Score y) { return x.value == y.value; }
        public int GetHashCode(Score obj) { return obj.value; }
    }

    // Comparable by rank, with plain Equals of two and GetHashCode of one argument beside it.
    public class Rank : IComparable<Rank>
    {
        public int rank;
        public Rank() { }
        public Rank(int rank) { this.rank = rank; }
        public int CompareTo(Rank other) { return rank - other.rank; }
        public bool Equals(Rank x, Rank y) { return x.rank == y.rank; }
        public int GetHashCode(Rank obj) { return obj.rank * 31; }
    }

    public static class Make
    {
        public static Score NewScore(int v) { return new Score(v); }
        public static Rank NewRank(int v) { return new Rank(v); }
    }
}
