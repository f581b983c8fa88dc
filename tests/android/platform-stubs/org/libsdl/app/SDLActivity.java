package org.libsdl.app;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public class SDLActivity extends android.app.Activity {
    protected String[] getLibraries() {
        return new String[0];
    }
}
