package android.content;

/** Compile-only stand-in (see tests/android/CMakeLists.txt). */
public class ActivityNotFoundException extends RuntimeException {
    private static final long serialVersionUID = 1L;
}
