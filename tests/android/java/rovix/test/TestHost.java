package rovix.test;

import java.util.ArrayList;
import java.util.List;

/**
 * A host with the host activity's static methods under the same names and signatures. It records every
 * call as "name|arg|arg" and answers the queries with what a check set.
 */
public final class TestHost {
    private TestHost() {}

    static volatile boolean signedIn;
    static volatile boolean lastLogin;
    static volatile String language;
    static volatile String token;
    /** The thread of the last call. */
    static volatile Thread lastCaller;

    private static final List<String> calls = new ArrayList<>();

    static synchronized void reset() {
        signedIn = false;
        lastLogin = false;
        language = "en";
        token = "";
        lastCaller = null;
        calls.clear();
    }

    static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    private static synchronized void record(String name, Object... args) {
        StringBuilder call = new StringBuilder(name);
        for (Object arg : args)
            call.append('|').append(arg);
        calls.add(call.toString());
        lastCaller = Thread.currentThread();
    }

    public static void submitReaderBoradScroe(int mode, float distance) {
        record("submitReaderBoradScroe", mode, distance);
    }

    public static void setAlwayOnLcd(boolean on) {
        record("setAlwayOnLcd", on);
    }

    public static void gotoGoogleGameService() {
        record("gotoGoogleGameService");
    }

    public static void gotoGooglePlay() {
        record("gotoGooglePlay");
    }

    public static void gotoGooglePlayForPackage(String packageId) {
        record("gotoGooglePlayForPackage", packageId);
    }

    public static void shareApp() {
        record("shareApp");
    }

    public static boolean isSignInGoogle() {
        record("isSignInGoogle");
        return signedIn;
    }

    public static void signInGoogle(boolean fromUser) {
        record("signInGoogle", fromUser);
    }

    public static boolean isLastLogin() {
        record("isLastLogin");
        return lastLogin;
    }

    public static String getCurrentLanguage() {
        record("getCurrentLanguage");
        return language;
    }

    public static String getServerToken() {
        record("getServerToken");
        return token;
    }
}
