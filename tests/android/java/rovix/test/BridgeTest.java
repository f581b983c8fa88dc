package rovix.test;

import com.rovix.game.LanguageTag;
import com.rovix.game.RovixRenderer;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The host bridge in a real JVM: the game's library is loaded with System.loadLibrary, its JNI_OnLoad makes
 * TestHost the host and binds the renderer's natives. One group of checks per run (the argument); each
 * check starts with a fresh GameApp and frame loop in the library. Prints "N passed, N failed".
 */
public final class BridgeTest {
    private static final String KOREAN = "\uD55C\uAD6D\uC5B4 \uC774\uB984"; // "한국어 이름"
    private static final String EMOJI = "\uD83D\uDE97\uD83C\uDFC1 racer"; // a car and a chequered flag
    // The game's host methods: name and JNI signature.
    private static final String[][] HOST_METHODS = {{"submitReaderBoradScroe", "(IF)V"}, {"setAlwayOnLcd", "(Z)V"},
            {"gotoGoogleGameService", "()V"}, {"gotoGooglePlay", "()V"},
            {"gotoGooglePlayForPackage", "(Ljava/lang/String;)V"}, {"shareApp", "()V"}, {"isSignInGoogle", "()Z"},
            {"signInGoogle", "(Z)V"}, {"isLastLogin", "()Z"}, {"getCurrentLanguage", "()Ljava/lang/String;"},
            {"getServerToken", "()Ljava/lang/String;"}};
    private static final String[] VOID_CALLS = {"submitReaderBoradScroe", "setAlwayOnLcd", "gotoGoogleGameService",
            "gotoGooglePlay", "gotoGooglePlayForPackage", "shareApp", "signInGoogle"};

    private BridgeTest() {}

    public static void main(String[] args) {
        System.loadLibrary("rovix_jvm_test");
        Map<String, Runnable> checks = args.length == 1 ? group(args[0]) : null;
        if (checks == null) {
            System.err.println("usage: BridgeTest calls|queries|missing|throwing|callbacks|threads|language|activity");
            System.exit(2);
        }
        int passed = 0;
        int failed = 0;
        for (Map.Entry<String, Runnable> check : checks.entrySet()) {
            TestHost.reset();
            NativeProbe.nativeTestUseHost(TestHost.class);
            NativeProbe.nativeTestBoot();
            try {
                check.getValue().run();
                passed++;
                System.out.println("[ OK ] " + check.getKey());
            } catch (Throwable failure) {
                failed++;
                System.out.println("[FAIL] " + check.getKey() + ": " + failure);
                failure.printStackTrace(System.out);
            } finally {
                NativeProbe.nativeTestShutdown();
            }
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 && passed > 0 ? 0 : 1);
    }

    private static Map<String, Runnable> group(String name) {
        Map<String, Runnable> checks = new LinkedHashMap<>();
        switch (name) {
        case "calls":
            checks.put("a score reaches the host with its mode and distance", BridgeTest::scoreArguments);
            checks.put("the keep-screen-on and sign-in flags reach the host", BridgeTest::flagArguments);
            checks.put("the calls without arguments reach their methods", BridgeTest::callsWithoutArguments);
            checks.put("a package id reaches the host intact", BridgeTest::packageIds);
            checks.put("calls from a native thread attach it and detach it when it ends",
                    BridgeTest::callsFromANativeThread);
            checks.put("thousands of calls in one native frame release their references", BridgeTest::manyCalls);
            return checks;
        case "queries":
            checks.put("the boolean queries answer what the host answers", BridgeTest::booleanQueries);
            checks.put("the language and the server token arrive intact", BridgeTest::textQueries);
            return checks;
        case "missing":
            checks.put("a host without the methods: calls do nothing, queries answer false",
                    () -> hostWithoutTheMethods(EmptyHost.class));
            checks.put("methods of other signatures or not static count as missing",
                    () -> hostWithoutTheMethods(WrongShapeHost.class));
            checks.put("no host class at all: calls do nothing, queries answer false",
                    () -> hostWithoutTheMethods(null));
            return checks;
        case "throwing":
            checks.put("a throwing host: the exception stays in the bridge, queries answer false",
                    BridgeTest::throwingHost);
            return checks;
        case "callbacks":
            checks.put("nativeSetChin stores the chin, 0 included", BridgeTest::chin);
            checks.put("nativOnSignIn with an empty name stores an empty name", BridgeTest::emptyName);
            checks.put("nativOnSignIn with null texts stores empty texts", BridgeTest::nullTexts);
            checks.put("Korean and emoji player names arrive intact", BridgeTest::nonAsciiNames);
            checks.put("an unpaired surrogate arrives as U+FFFD", BridgeTest::unpairedSurrogate);
            checks.put("nativOnSignOut reaches the game and keeps the player", BridgeTest::signOut);
            checks.put("a chin reported before the game runs is applied when it starts", BridgeTest::chinBeforeLaunch);
            return checks;
        case "threads":
            checks.put("callbacks from another Java thread arrive on the next frame", BridgeTest::callbacksFromAThread);
            checks.put("callbacks racing with the game's end never reach a game that is gone",
                    BridgeTest::callbacksRacingTheEnd);
            return checks;
        case "language":
            checks.put("the host reports the device language as the game's tags", BridgeTest::languageTags);
            return checks;
        case "activity":
            checks.put("the host activity declares every host method as public static under its JNI signature",
                    BridgeTest::activityDeclaresTheHostMethods);
            checks.put("the bridge reaches the host activity's methods", BridgeTest::bridgeReachesTheActivity);
            return checks;
        default:
            return null;
        }
    }

    // ---- the game's calls to the host

    private static void scoreArguments() {
        Object[][] cases = {{0, 0.0f}, {1, 12.75f}, {2, 3.5f}, {2, 199.99f}};
        for (Object[] c : cases) {
            TestHost.reset();
            NativeProbe.nativeTestCallHost("submitReaderBoradScroe", (Integer) c[0], (Float) c[1], false, null);
            expectCalls("submitReaderBoradScroe|" + c[0] + "|" + c[1]);
        }
    }

    private static void flagArguments() {
        for (String method : new String[] {"setAlwayOnLcd", "signInGoogle"}) {
            for (boolean flag : new boolean[] {true, false}) {
                TestHost.reset();
                NativeProbe.nativeTestCallHost(method, 0, 0, flag, null);
                expectCalls(method + "|" + flag);
            }
        }
    }

    private static void callsWithoutArguments() {
        for (String method : new String[] {"gotoGoogleGameService", "gotoGooglePlay", "shareApp"}) {
            TestHost.reset();
            NativeProbe.nativeTestCallHost(method, 0, 0, false, null);
            expectCalls(method);
        }
    }

    private static void packageIds() {
        for (String id : new String[] {"com.rovix.sibling", "", "pkg." + KOREAN + "." + EMOJI}) {
            TestHost.reset();
            NativeProbe.nativeTestCallHost("gotoGooglePlayForPackage", 0, 0, false, utf8(id));
            expectCalls("gotoGooglePlayForPackage|" + id);
        }
    }

    private static void callsFromANativeThread() {
        final int count = 200;
        NativeProbe.nativeTestCallHostRepeatedly("submitReaderBoradScroe", null, count, true);
        List<String> expected = new ArrayList<>();
        for (int i = 0; i < count; i++)
            expected.add("submitReaderBoradScroe|" + i % 3 + "|" + (i + 0.5f));
        expect(expected, TestHost.calls(), "the calls of the native thread");
        Thread caller = TestHost.lastCaller;
        expect(true, caller != null && caller != Thread.currentThread(), "the calls came from another thread");
        expect(false, caller.isAlive(), "the native thread was detached when it ended");
    }

    // Each call makes a string argument or gets a string answer; references that were not released would
    // pile up in the native frame, which -Xcheck:jni reports (the test fails on its warnings).
    private static void manyCalls() {
        final int count = 5000;
        for (boolean onNativeThread : new boolean[] {false, true}) {
            TestHost.reset();
            TestHost.language = KOREAN;
            NativeProbe.nativeTestCallHostRepeatedly("gotoGooglePlayForPackage", utf8("com.rovix.sibling"), count,
                    onNativeThread);
            NativeProbe.nativeTestCallHostRepeatedly("getCurrentLanguage", null, count, onNativeThread);
            expect(2 * count, TestHost.calls().size(), "calls that reached the host");
        }
    }

    // ---- queries

    private static void booleanQueries() {
        boolean[][] cases = {{true, false}, {false, true}, {true, true}, {false, false}};
        for (boolean[] c : cases) {
            TestHost.signedIn = c[0];
            TestHost.lastLogin = c[1];
            expect(c[0], NativeProbe.nativeTestAskHost("isSignInGoogle"), "isSignInGoogle");
            expect(c[1], NativeProbe.nativeTestAskHost("isLastLogin"), "isLastLogin");
        }
    }

    private static void textQueries() {
        // A NUL is C0 80 in the VM's modified UTF-8 and a zero byte in the game's text.
        String[][] cases = {{"zh-Hant", "tok-" + KOREAN + EMOJI}, {"ko", ""}, {null, null}, {"en", "a\u0000b"}};
        for (String[] c : cases) {
            TestHost.language = c[0];
            TestHost.token = c[1];
            expectBytes(utf8(c[0] == null ? "" : c[0]), NativeProbe.nativeTestAskHostText("getCurrentLanguage"),
                    "the language tag the game reads");
            expectBytes(utf8(c[1] == null ? "" : c[1]), NativeProbe.nativeTestAskHostText("getServerToken"),
                    "the server token the game sends");
        }
    }

    // ---- hosts that fail

    private static void hostWithoutTheMethods(Class<?> hostClass) {
        WrongShapeHost.reached = 0;
        NativeProbe.nativeTestUseHost(hostClass);
        makeEveryCall();
        expect(0, WrongShapeHost.reached, "methods of another shape that ran");
        expect(List.of(), TestHost.calls(), "calls that went to the previous host");
    }

    private static void throwingHost() {
        ThrowingHost.reached = 0;
        NativeProbe.nativeTestUseHost(ThrowingHost.class);
        makeEveryCall();
        expect(VOID_CALLS.length + 4, ThrowingHost.reached, "host methods reached before they threw");
    }

    // Every host call and query; none may throw into Java, the queries answer false or an empty text.
    private static void makeEveryCall() {
        for (String method : VOID_CALLS)
            NativeProbe.nativeTestCallHost(method, 1, 2.5f, true, utf8("com.rovix.sibling"));
        expect(false, NativeProbe.nativeTestAskHost("isSignInGoogle"), "isSignInGoogle");
        expect(false, NativeProbe.nativeTestAskHost("isLastLogin"), "isLastLogin");
        expectBytes(new byte[0], NativeProbe.nativeTestAskHostText("getCurrentLanguage"), "the language tag");
        expectBytes(new byte[0], NativeProbe.nativeTestAskHostText("getServerToken"), "the server token");
    }

    // ---- the host's callbacks

    private static void chin() {
        for (int chin : new int[] {37, 0, 120, 0}) {
            RovixRenderer.nativeSetChin(chin);
            expect(chin, NativeProbe.nativeTestChin(), "g_chin");
        }
        expect(0, NativeProbe.nativeTestCallbacksOffFrameThread(), "callbacks off the frame thread");
    }

    private static void emptyName() {
        RovixRenderer.nativOnSignIn("p-1", "");
        expectBytes(utf8("p-1"), NativeProbe.nativeTestPlayerId(), "g_playerId");
        expectBytes(new byte[0], NativeProbe.nativeTestPlayerName(), "g_playerName (present and empty)");
    }

    private static void nullTexts() {
        RovixRenderer.nativOnSignIn(null, null);
        expectBytes(new byte[0], NativeProbe.nativeTestPlayerId(), "g_playerId (present and empty)");
        expectBytes(new byte[0], NativeProbe.nativeTestPlayerName(), "g_playerName (present and empty)");
    }

    private static void nonAsciiNames() {
        for (String name : new String[] {KOREAN, EMOJI, "\uD83D\uDC4D", "A" + KOREAN + EMOJI + "z"}) {
            RovixRenderer.nativOnSignIn("id-" + EMOJI, name);
            expectBytes(utf8(name), NativeProbe.nativeTestPlayerName(), "g_playerName of " + name);
            expectBytes(utf8("id-" + EMOJI), NativeProbe.nativeTestPlayerId(), "g_playerId");
        }
    }

    private static void unpairedSurrogate() {
        RovixRenderer.nativOnSignIn("p", "a\uD83Db");
        expectBytes(new byte[] {'a', (byte) 0xEF, (byte) 0xBF, (byte) 0xBD, 'b'}, NativeProbe.nativeTestPlayerName(),
                "g_playerName");
    }

    private static void signOut() {
        RovixRenderer.nativOnSignIn("p-7", "Seven");
        RovixRenderer.nativOnSignOut();
        expect(1, NativeProbe.nativeTestSignOuts(), "sign-outs the game received");
        expectBytes(utf8("p-7"), NativeProbe.nativeTestPlayerId(), "g_playerId after the sign-out");
    }

    private static void chinBeforeLaunch() {
        NativeProbe.nativeTestShutdown();
        RovixRenderer.nativeSetChin(44);
        RovixRenderer.nativOnSignIn("early", "Early");
        expect(0, NativeProbe.nativeTestChin(), "g_chin while the game is not running");
        NativeProbe.nativeTestBoot();
        expect(44, NativeProbe.nativeTestChin(), "g_chin once the game runs");
        expect(null, NativeProbe.nativeTestPlayerId(), "a sign-in from before the game ran");
    }

    private static void callbacksFromAThread() {
        RovixRenderer.nativeSetChin(12);
        Thread host = new Thread(() -> {
            RovixRenderer.nativeSetChin(55);
            RovixRenderer.nativOnSignIn("p-t", EMOJI);
            RovixRenderer.nativOnSignOut();
        }, "host-callbacks");
        host.start();
        try {
            host.join();
        } catch (InterruptedException e) {
            throw new AssertionError(e);
        }
        expect(12, NativeProbe.nativeTestChin(), "g_chin before the next frame");
        expect(null, NativeProbe.nativeTestPlayerName(), "g_playerName before the next frame");
        expect(0, NativeProbe.nativeTestSignOuts(), "sign-outs before the next frame");
        NativeProbe.nativeTestStepFrame();
        expect(55, NativeProbe.nativeTestChin(), "g_chin after the next frame");
        expectBytes(utf8(EMOJI), NativeProbe.nativeTestPlayerName(), "g_playerName after the next frame");
        expect(1, NativeProbe.nativeTestSignOuts(), "sign-outs after the next frame");
        expect(0, NativeProbe.nativeTestCallbacksOffFrameThread(), "callbacks off the frame thread");
    }

    // A host thread keeps calling back while the game ends and starts again and again. A callback that
    // passed the gate before the game ended and forwarded after it would meet a torn-down frame loop (the
    // next boot finds a Director made by the host thread) or run on the host thread.
    private static void callbacksRacingTheEnd() {
        final int rounds = 20000;
        AtomicBoolean running = new AtomicBoolean(true);
        Thread host = new Thread(() -> {
            for (int i = 0; running.get(); i++) {
                RovixRenderer.nativeSetChin(i % 100);
                RovixRenderer.nativOnSignIn("p-" + i, "racer");
                RovixRenderer.nativOnSignOut();
            }
        }, "host-callbacks");
        host.start();
        try {
            for (int round = 0; round < rounds; round++) {
                NativeProbe.nativeTestStepFrame();
                expect(0, NativeProbe.nativeTestCallbacksOffFrameThread(), "callbacks off the frame thread");
                NativeProbe.nativeTestShutdown();
                NativeProbe.nativeTestBoot();
            }
        } finally {
            running.set(false);
            try {
                host.join();
            } catch (InterruptedException e) {
                throw new AssertionError(e);
            }
        }
        NativeProbe.nativeTestStepFrame();
        expect(0, NativeProbe.nativeTestCallbacksOffFrameThread(), "callbacks off the frame thread");
    }

    // ---- the host activity's language tag

    private static void languageTags() {
        Object[][] cases = {{Locale.ENGLISH, "en"}, {Locale.KOREA, "ko"}, {Locale.SIMPLIFIED_CHINESE, "zh-Hans"},
                {Locale.TRADITIONAL_CHINESE, "zh-Hant"}, {Locale.forLanguageTag("zh-HK"), "zh-Hant"},
                {Locale.forLanguageTag("zh-Hant-CN"), "zh-Hant"}, {Locale.forLanguageTag("zh-Hans-TW"), "zh-Hans"},
                {Locale.forLanguageTag("zh"), "zh-Hans"}, {Locale.forLanguageTag("pt-BR"), "pt"},
                {Locale.forLanguageTag("he-IL"), "he"}, {new Locale("iw"), "he"}, {new Locale("in"), "id"},
                {Locale.forLanguageTag("nb-NO"), "nb"}, {new Locale("no"), "nb"}};
        for (Object[] c : cases)
            expect(c[1], LanguageTag.of((Locale) c[0]), "the tag of " + c[0]);
    }

    // ---- the host activity's sources (compiled against stand-ins of the Android platform)

    private static Class<?> activityClass() {
        try {
            return Class.forName("com.rovix.game.RovixActivity", false, BridgeTest.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            throw new AssertionError(e);
        }
    }

    private static void activityDeclaresTheHostMethods() {
        Map<String, String> declared = new HashMap<>();
        for (Method method : activityClass().getDeclaredMethods()) {
            int modifiers = method.getModifiers();
            if (Modifier.isPublic(modifiers) && Modifier.isStatic(modifiers))
                declared.merge(method.getName(), signature(method), (a, b) -> a + " " + b);
        }
        for (String[] method : HOST_METHODS)
            expect(method[1], declared.get(method[0]), "the public static " + method[0] + " of the host activity");
    }

    // Without its game-server account (the activity was never created) the activity answers a sign-in with a
    // sign-out, and the queries with what it knows.
    private static void bridgeReachesTheActivity() {
        NativeProbe.nativeTestUseHost(activityClass());
        NativeProbe.nativeTestCallHost("signInGoogle", 0, 0, false, null);
        expect(1, NativeProbe.nativeTestSignOuts(), "sign-outs the game received");
        expectBytes(utf8(LanguageTag.of(Locale.getDefault())), NativeProbe.nativeTestAskHostText("getCurrentLanguage"),
                "the language tag the game reads");
        expect(false, NativeProbe.nativeTestAskHost("isSignInGoogle"), "isSignInGoogle");
        expectBytes(new byte[0], NativeProbe.nativeTestAskHostText("getServerToken"), "the server token");
    }

    private static String signature(Method method) {
        StringBuilder signature = new StringBuilder("(");
        for (Class<?> parameter : method.getParameterTypes())
            signature.append(descriptor(parameter));
        return signature.append(')').append(descriptor(method.getReturnType())).toString();
    }

    private static String descriptor(Class<?> type) {
        if (type.isArray())
            return type.getName().replace('.', '/');
        if (!type.isPrimitive())
            return "L" + type.getName().replace('.', '/') + ";";
        Map<Class<?>, String> primitives = Map.of(void.class, "V", boolean.class, "Z", byte.class, "B", char.class,
                "C", short.class, "S", int.class, "I", long.class, "J", float.class, "F", double.class, "D");
        return primitives.get(type);
    }

    // ---- helpers

    private static byte[] utf8(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    private static void expectCalls(String... calls) {
        expect(Arrays.asList(calls), TestHost.calls(), "the host's calls");
    }

    private static void expect(Object expected, Object actual, String what) {
        if (expected == null ? actual != null : !expected.equals(actual))
            throw new AssertionError(what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    private static void expectBytes(byte[] expected, byte[] actual, String what) {
        if (!Arrays.equals(expected, actual))
            throw new AssertionError(what + ": expected " + hex(expected) + " but was " + hex(actual));
    }

    private static String hex(byte[] bytes) {
        if (bytes == null)
            return "null";
        StringBuilder text = new StringBuilder("[");
        for (byte b : bytes)
            text.append(String.format(" %02x", b & 0xFF));
        return text.append(" ]").toString();
    }
}
