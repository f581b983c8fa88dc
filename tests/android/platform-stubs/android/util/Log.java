package android.util;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public final class Log {
    public static int w(String tag, String msg) {
        return 0;
    }

    public static int e(String tag, String msg) {
        return 0;
    }
}
