package android.view;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public interface WindowManager {
    class LayoutParams {
        public static final int FLAG_KEEP_SCREEN_ON = 0x00000080;
    }
}
