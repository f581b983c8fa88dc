package org.json;

/** Compile-only stand-in (see tests/android/CMakeLists.txt). */
public class JSONException extends Exception {
    private static final long serialVersionUID = 1L;

    public JSONException(String message) {
        super(message);
    }
}
