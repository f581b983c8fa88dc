package org.json;

/** Compile-only stand-in (see tests/android/CMakeLists.txt): the members the host activity uses. */
public class JSONObject {
    public JSONObject() {}

    public JSONObject(String json) throws JSONException {}

    public JSONObject put(String name, Object value) throws JSONException {
        return this;
    }

    public JSONObject put(String name, int value) throws JSONException {
        return this;
    }

    public JSONObject put(String name, double value) throws JSONException {
        return this;
    }

    public String getString(String name) throws JSONException {
        throw new JSONException("no value for " + name);
    }
}
