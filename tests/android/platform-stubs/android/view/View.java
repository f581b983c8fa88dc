package android.view;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public class View {
    public interface OnApplyWindowInsetsListener {
        WindowInsets onApplyWindowInsets(View v, WindowInsets insets);
    }

    public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) {}

    public WindowInsets onApplyWindowInsets(WindowInsets insets) {
        return insets;
    }
}
