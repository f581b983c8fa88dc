package rovix.test;

/**
 * Test-only natives of the JVM test's library: a GameApp and a frame loop inside the library, what the
 * host's callbacks stored, and the game's calls to its host made on request.
 */
final class NativeProbe {
    private NativeProbe() {}

    /**
     * Creates the Director (this thread becomes the frame-loop thread) and the GameApp, then lets the host's
     * callbacks in, as the app's frame loop does once the game has launched.
     */
    static native void nativeTestBoot();

    /** Closes the callbacks and tears the GameApp and the Director down. */
    static native void nativeTestShutdown();

    /** Runs one frame: queued host callbacks arrive here. */
    static native void nativeTestStepFrame();

    /** Makes another class answer the game's host calls; null leaves the game without a host class. */
    static native void nativeTestUseHost(Class<?> hostClass);

    static native int nativeTestChin();

    /** The stored player id and name as the game holds them (UTF-8), or null while none is stored. */
    static native byte[] nativeTestPlayerId();

    static native byte[] nativeTestPlayerName();

    static native int nativeTestSignOuts();

    /** Host callbacks that reached the GameApp on a thread other than the frame-loop thread. */
    static native int nativeTestCallbacksOffFrameThread();

    /** The game calls a host method by its host name; `utf8Text` is the package id of a store page. */
    static native void nativeTestCallHost(String method, int mode, float distance, boolean flag, byte[] utf8Text);

    static native boolean nativeTestAskHost(String query);

    /** The answer of "getCurrentLanguage" or "getServerToken" as the game received it (UTF-8). */
    static native byte[] nativeTestAskHostText(String query);

    /**
     * Calls a host method `times` times in one native frame; call i passes mode i % 3, distance i + 0.5 and
     * the flag (i is even). On a native thread the calls come from a thread that Java never started.
     */
    static native void nativeTestCallHostRepeatedly(String method, byte[] utf8Text, int times, boolean onNativeThread);
}
