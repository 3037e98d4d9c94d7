package com.hotshell.host;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The host activity as the shell's JNI backend sees it: a static field "m_instance" holding the
 * running activity and a method "receiveFromU3d" that takes one message and answers a string.
 * It answers from a table keyed by host function name ("" for an unknown one), records every
 * message, fails on the function "HostFailure" (to exercise host-side errors), and sends its own
 * messages to the shell through the native method sendMessageToShell. Its lifecycle (onPause,
 * onResume, onWindowFocusChanged, as the system calls them on a device) reaches the shell through
 * the native method sendApplicationState, which raises the shell's application pause and focus.
 */
public class HostActivity {
    public static HostActivity m_instance;

    private final List<String> received = new ArrayList<>();
    private final Map<String, String> answers = new HashMap<>();

    /** Starts a running activity (sets m_instance). */
    public static synchronized HostActivity install() {
        m_instance = new HostActivity();
        return m_instance;
    }

    /** Stops the running activity (m_instance becomes null). */
    public static synchronized void uninstall() {
        m_instance = null;
    }

    public synchronized void setAnswer(String funName, String answer) {
        answers.put(funName, answer);
    }

    public synchronized String[] received() {
        return received.toArray(new String[0]);
    }

    public String receiveFromU3d(String message) {
        String fun = functionOf(message);
        synchronized (this) {
            received.add(message);
        }
        if ("HostFailure".equals(fun)) {
            throw new IllegalStateException("host refused " + fun);
        }
        synchronized (this) {
            String answer = answers.get(fun);
            return answer == null ? "" : answer;
        }
    }

    /** Sends a message to the shell's receiving scene object ("ClientCallBack"). */
    public void sendToShell(String objectName, String message) {
        sendMessageToShell(objectName, "ClientCallBack", message);
    }

    /** The activity goes to the background: the shell's application pauses. */
    public void onPause() {
        sendApplicationState(STATE_PAUSE, true);
    }

    /** The activity comes back to the foreground: the shell's application resumes. */
    public void onResume() {
        sendApplicationState(STATE_PAUSE, false);
    }

    /** The activity's window gains or loses the input focus. */
    public void onWindowFocusChanged(boolean hasFocus) {
        sendApplicationState(STATE_FOCUS, hasFocus);
    }

    public static final int STATE_PAUSE = 0;
    public static final int STATE_FOCUS = 1;

    /** The shell's application state: paused (STATE_PAUSE) or focused (STATE_FOCUS) is now on. */
    public static native void sendApplicationState(int state, boolean on);

    /** The shell's message delivery: queues message for method of the named scene object. */
    public static native void sendMessageToShell(String objectName, String methodName, String message);

    private static String functionOf(String message) {
        String scheme = "unity://method/";
        if (message == null || !message.startsWith(scheme)) return "";
        int end = message.indexOf('?', scheme.length());
        return end < 0 ? message.substring(scheme.length()) : message.substring(scheme.length(), end);
    }
}
