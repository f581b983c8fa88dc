package android.net;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public abstract class Uri {
    public static Uri parse(String uriString) {
        return null;
    }

    public static String encode(String s) {
        return s;
    }
}
