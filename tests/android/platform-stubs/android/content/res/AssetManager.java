package android.content.res;

import java.io.IOException;
import java.io.InputStream;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public final class AssetManager {
    public String[] list(String path) throws IOException {
        return null;
    }

    public InputStream open(String fileName) throws IOException {
        return null;
    }
}
