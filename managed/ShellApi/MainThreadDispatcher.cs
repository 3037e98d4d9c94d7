using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Threading;

/// <summary>
/// The main thread of the shell, for code that runs elsewhere. Script code may only call the
/// shell's API on the main thread; work finished on another thread (a Task, a thread-pool
/// callback) hands its result back with <see cref="Enqueue"/>. The main thread also carries a
/// SynchronizationContext that posts here, so the code after an <c>await</c> started on the
/// main thread runs on the main loop too (within the next frame), as do Task continuations
/// scheduled with TaskScheduler.FromCurrentSynchronizationContext().
/// </summary>
public static class MainThreadDispatcher
{
    /// <summary>
    /// Any thread: runs <paramref name="action"/> on the main thread during a later frame, in the
    /// order queued. An exception it throws is logged (LogUtils.LogException) and the other actions
    /// still run.
    /// </summary>
    /// <exception cref="System.ArgumentNullException"><paramref name="action"/> is null.</exception>
    /// <exception cref="System.InvalidOperationException">The shell has not set up its main thread's dispatcher yet.</exception>
    public static void Enqueue(Action action)
    {
        if (action == null) throw new ArgumentNullException("action");
        ShellSynchronizationContext context = ShellSynchronizationContext.s_Installed;
        if (context == null) throw new InvalidOperationException("the shell's main thread has no dispatcher yet");
        context.Post(RunAction, action);
    }

    /// <summary>Any thread: whether the calling thread is the shell's main thread (false before the dispatcher is set up).</summary>
    public static bool IsMainThread
    {
        get
        {
            ShellSynchronizationContext context = ShellSynchronizationContext.s_Installed;
            return context != null && Thread.CurrentThread.ManagedThreadId == context.m_MainThreadId;
        }
    }

    private static readonly SendOrPostCallback RunAction = state => ((Action)state)();
}

// The main thread's SynchronizationContext. Post appends to a locked queue and, when the queue
// was empty, asks the shell's main-thread dispatcher to drain it in its next frame; Drain (called
// by the shell on the main thread) runs what was queued before it started.
internal sealed class ShellSynchronizationContext : SynchronizationContext
{
    internal static ShellSynchronizationContext s_Installed;

    internal readonly int m_MainThreadId;
    private readonly long m_Token;
    private readonly object m_Lock = new object();
    // Made by the first Post: a module that never posts never compiles the queue's code (the
    // install runs in every module's start-up).
    private List<KeyValuePair<SendOrPostCallback, object>> m_Queue;
    private List<KeyValuePair<SendOrPostCallback, object>> m_Running;

    private ShellSynchronizationContext(long token)
    {
        m_Token = token;
        m_MainThreadId = Thread.CurrentThread.ManagedThreadId;
    }

    // Called by the shell on the main thread once the module is loaded; token names this domain.
    private static void Install(long token)
    {
        s_Installed = new ShellSynchronizationContext(token);
        SetSynchronizationContext(s_Installed);
    }

    public override void Post(SendOrPostCallback d, object state)
    {
        if (d == null) throw new ArgumentNullException("d");
        bool first;
        lock (m_Lock)
        {
            if (m_Queue == null) m_Queue = new List<KeyValuePair<SendOrPostCallback, object>>();
            first = m_Queue.Count == 0;
            m_Queue.Add(new KeyValuePair<SendOrPostCallback, object>(d, state));
        }
        if (first) RequestDrain(m_Token);
    }

    // On the main thread: runs d now. Elsewhere: posts it and waits until the main thread ran it.
    public override void Send(SendOrPostCallback d, object state)
    {
        if (Thread.CurrentThread.ManagedThreadId == m_MainThreadId)
        {
            d(state);
            return;
        }
        using (ManualResetEvent done = new ManualResetEvent(false))
        {
            Exception failure = null;
            Post(s =>
            {
                try { d(s); }
                catch (Exception e) { failure = e; }
                finally { done.Set(); }
            }, state);
            done.WaitOne();
            if (failure != null) throw new System.Reflection.TargetInvocationException(failure);
        }
    }

    public override SynchronizationContext CreateCopy() { return this; }

    private static void Drain()
    {
        ShellSynchronizationContext context = s_Installed;
        if (context == null) return;
        List<KeyValuePair<SendOrPostCallback, object>> batch;
        lock (context.m_Lock)
        {
            batch = context.m_Queue;
            context.m_Queue = context.m_Running;
            context.m_Running = batch;
        }
        if (batch == null) return;
        // What is posted while this runs waits for the next frame (its Post asked for a drain).
        for (int i = 0; i < batch.Count; i++)
        {
            try
            {
                batch[i].Key(batch[i].Value);
            }
            catch (Exception e)
            {
                LogUtils.LogException(e);
            }
        }
        batch.Clear();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    private static extern void RequestDrain(long token);
}
