package android.view;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public abstract class Window {
    public abstract View getDecorView();

    public void addFlags(int flags) {}

    public void clearFlags(int flags) {}
}
