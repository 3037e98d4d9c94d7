using System;
using System.Collections.Generic;

/// <summary>
/// A growable byte array with separate read and write positions, big-endian integers, and a shared
/// pool of free buffers (at most <see cref="poolMaxCount"/>). The pool is locked through
/// <see cref="pool"/> itself, so buffers may be taken and returned from any thread; one buffer
/// belongs to one thread at a time.
/// </summary>
public class ByteBuffer
{
    /// <summary>The bytes; it grows (to a power of two, doubled) when a write needs more room. null after a plain buffer's Dispose.</summary>
    public byte[] buf;
    /// <summary>The read position.</summary>
    public int readIndex;
    /// <summary>The write position: the count of bytes written.</summary>
    public int writeIndex;
    /// <summary>A saved read position.</summary>
    public int markReadIndex;
    /// <summary>A saved write position.</summary>
    public int markWirteIndex;
    /// <summary>The length of <see cref="buf"/>.</summary>
    public int capacity;
    /// <summary>Whether <see cref="Dispose"/> returns the buffer to the pool.</summary>
    public bool isPool;

    /// <summary>The free pooled buffers; lock it to use it.</summary>
    public static List<ByteBuffer> pool = new List<ByteBuffer>();
    /// <summary>The most free buffers the pool keeps; a returned buffer beyond it is left to the collector.</summary>
    public static int poolMaxCount = 200;

    private ByteBuffer(int capacity)
    {
        buf = new byte[capacity];
        this.capacity = capacity;
    }

    /// <summary>A new buffer (never from the pool) of exactly capacity zero bytes.</summary>
    public static ByteBuffer Allocate(int capacity)
    {
        return new ByteBuffer(capacity);
    }

    /// <summary>The pool's last free buffer (its own size and contents kept), else a new one of capacity bytes; either way marked as pooled.</summary>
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

    /// <summary>Resets the four positions; a pooled buffer goes back to the pool (unless it is full), a plain one drops its array. Call it once per buffer taken.</summary>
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

    /// <summary>Appends the 4 bytes of value, big-endian.</summary>
    public void WriteInt(int value)
    {
        byte[] bytes = BitConverter.GetBytes(value);
        WriteBytes(flip(bytes));
    }

    /// <summary>Appends all of bytes.</summary>
    /// <exception cref="System.NullReferenceException">bytes is null.</exception>
    public void WriteBytes(byte[] bytes)
    {
        WriteBytes(bytes, 0, bytes.Length);
    }

    /// <summary>Appends the first length elements of bytes.</summary>
    public void WriteBytes(byte[] bytes, int length)
    {
        WriteBytes(bytes, 0, length);
    }

    /// <summary>
    /// Appends the elements from startIndex up to, not including, index length (an end index, not a
    /// count); nothing when length - startIndex is 0 or less.
    /// </summary>
    /// <exception cref="System.IndexOutOfRangeException">length is beyond the end of bytes.</exception>
    public void WriteBytes(byte[] bytes, int startIndex, int length)
    {
        int count = length - startIndex;
        if (count <= 0) return;
        FixSizeAndReset(buf.Length, writeIndex + count);
        for (int i = startIndex; i < length; i++) buf[writeIndex++] = bytes[i];
    }

    /// <summary>A copy of the bytes written so far.</summary>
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
