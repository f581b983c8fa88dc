package rovix.test;

/** A host whose every method throws once it is reached. */
public final class ThrowingHost {
    private ThrowingHost() {}

    static volatile int reached;

    private static RuntimeException failure(String method) {
        reached++;
        return new IllegalStateException(method + " failed in the host");
    }

    public static void submitReaderBoradScroe(int mode, float distance) {
        throw failure("submitReaderBoradScroe");
    }

    public static void setAlwayOnLcd(boolean on) {
        throw failure("setAlwayOnLcd");
    }

    public static void gotoGoogleGameService() {
        throw failure("gotoGoogleGameService");
    }

    public static void gotoGooglePlay() {
        throw failure("gotoGooglePlay");
    }

    public static void gotoGooglePlayForPackage(String packageId) {
        throw failure("gotoGooglePlayForPackage");
    }

    public static void shareApp() {
        throw failure("shareApp");
    }

    public static boolean isSignInGoogle() {
        throw failure("isSignInGoogle");
    }

    public static void signInGoogle(boolean fromUser) {
        throw failure("signInGoogle");
    }

    public static boolean isLastLogin() {
        throw failure("isLastLogin");
    }

    public static String getCurrentLanguage() {
        throw failure("getCurrentLanguage");
    }

    public static String getServerToken() {
        throw failure("getServerToken");
    }
}
