package android.view;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public final class WindowInsets {
    public boolean isRound() {
        return false;
    }

    @Deprecated
    public int getSystemWindowInsetBottom() {
        return 0;
    }
}
