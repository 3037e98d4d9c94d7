using System;
using System.Collections.Generic;

// A growable byte array with separate read and write positions, big-endian integers, and a
// shared pool of free buffers (at most poolMaxCount). The pool is locked through `pool` itself,
// so buffers may be taken and returned from any thread; one buffer belongs to one thread.
public class ByteBuffer
{
    public byte[] buf;
    public int readIndex;
    public int writeIndex;
    public int markReadIndex;
    public int markWirteIndex;
    public int capacity;
    public bool isPool;

    public static List<ByteBuffer> pool = new List<ByteBuffer>();
    public static int poolMaxCount = 200;

    private ByteBuffer(int capacity)
    {
        buf = new byte[capacity];
        this.capacity = capacity;
    }

    // A new buffer (never from the pool) of exactly `capacity` zero bytes.
    public static ByteBuffer Allocate(int capacity)
    {
        return new ByteBuffer(capacity);
    }

    // The pool's last free buffer (its own size and contents kept), else a new one; either way
    // marked as pooled.
    public static ByteBuffer GetFromPool(int capacity)
    {
        ByteBuffer b = null;
        lock (pool)
        {
            if (pool.Count > 0)
            {
                b = pool[pool.Count - 1];
                pool.RemoveAt(pool.Count - 1);
            }
        }
        if (b == null) b = Allocate(capacity);
        b.isPool = true;
        return b;
    }

    // Resets the four indices; a pooled buffer goes back to the pool (unless it is full), a plain
    // one drops its array.
    public void Dispose()
    {
        readIndex = 0;
        writeIndex = 0;
        markReadIndex = 0;
        markWirteIndex = 0;
        if (isPool)
        {
            lock (pool)
            {
                if (pool.Count < poolMaxCount) pool.Add(this);
            }
        }
        else
        {
            buf = null;
            capacity = 0;
        }
    }

    // The 4 bytes of value, big-endian.
    public void WriteInt(int value)
    {
        byte[] bytes = BitConverter.GetBytes(value);
        WriteBytes(flip(bytes));
    }

    public void WriteBytes(byte[] bytes)
    {
        WriteBytes(bytes, 0, bytes.Length);
    }

    public void WriteBytes(byte[] bytes, int length)
    {
        WriteBytes(bytes, 0, length);
    }

    // The elements from startIndex up to, not including, index `length` (an end index, not a
    // count); nothing when length - startIndex is 0 or less.
    public void WriteBytes(byte[] bytes, int startIndex, int length)
    {
        int count = length - startIndex;
        if (count <= 0) return;
        FixSizeAndReset(buf.Length, writeIndex + count);
        for (int i = startIndex; i < length; i++) buf[writeIndex++] = bytes[i];
    }

    // The bytes written so far.
    public byte[] ToArray()
    {
        byte[] bytes = new byte[writeIndex];
        Array.Copy(buf, 0, bytes, 0, writeIndex);
        return bytes;
    }

    private static byte[] flip(byte[] bytes)
    {
        if (BitConverter.IsLittleEndian) Array.Reverse(bytes);
        return bytes;
    }

    private static int FixLength(int length)
    {
        if (length < 3) return 2;
        int n = 8;
        while (n < length) n <<= 1;
        return n;
    }

    private void FixSizeAndReset(int currLen, int futureLen)
    {
        if (futureLen <= currLen) return;
        int size = FixLength(currLen) * 2;
        if (size < futureLen) size = FixLength(futureLen) * 2;
        byte[] grown = new byte[size];
        Array.Copy(buf, 0, grown, 0, currLen);
        buf = grown;
        capacity = size;
    }
}
