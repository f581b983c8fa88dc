package android.content;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public interface SharedPreferences {
    boolean getBoolean(String key, boolean defaultValue);

    String getString(String key, String defaultValue);

    long getLong(String key, long defaultValue);

    Editor edit();

    interface Editor {
        Editor putBoolean(String key, boolean value);

        Editor putString(String key, String value);

        Editor putLong(String key, long value);

        void apply();
    }
}
