package android.app;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public class Activity {
    public static final int MODE_PRIVATE = 0;

    protected void onCreate(android.os.Bundle savedInstanceState) {}

    protected void onDestroy() {}

    public android.view.Window getWindow() {
        return null;
    }

    public final void runOnUiThread(Runnable action) {}

    public void startActivity(android.content.Intent intent) {}

    public android.content.SharedPreferences getSharedPreferences(String name, int mode) {
        return null;
    }

    public android.content.res.AssetManager getAssets() {
        return null;
    }

    public java.io.File getFilesDir() {
        return null;
    }

    public String getPackageName() {
        return "";
    }
}
