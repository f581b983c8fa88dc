package rovix.test;

/**
 * A host whose methods carry the host methods' names with other signatures, or are not static: the game
 * must treat each as missing and never run it.
 */
public final class WrongShapeHost {
    static volatile int reached;

    public static void submitReaderBoradScroe(int mode, double distance) {
        reached++;
    }

    public static void setAlwayOnLcd(int on) {
        reached++;
    }

    public void gotoGoogleGameService() {
        reached++;
    }

    public static int gotoGooglePlay() {
        reached++;
        return 0;
    }

    public static void gotoGooglePlayForPackage(CharSequence packageId) {
        reached++;
    }

    public static void shareApp(String text) {
        reached++;
    }

    public static int isSignInGoogle() {
        reached++;
        return 1;
    }

    public static void signInGoogle(Boolean fromUser) {
        reached++;
    }

    public boolean isLastLogin() {
        reached++;
        return true;
    }

    public static Object getCurrentLanguage() {
        reached++;
        return "ko";
    }

    public static char[] getServerToken() {
        reached++;
        return "token".toCharArray();
    }
}
