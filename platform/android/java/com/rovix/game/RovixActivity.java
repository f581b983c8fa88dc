package com.rovix.game;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.SharedPreferences;
import android.content.res.AssetManager;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;
import android.view.WindowInsets;
import android.view.WindowManager;

import org.libsdl.app.SDLActivity;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Locale;
import java.util.UUID;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The host activity. The native game calls the public static methods below, looking each up by its name
 * and JNI signature on every call: their names and signatures are fixed by the game and must not change
 * (proguard-rules.pro keeps them). The host answers through RovixRenderer's native methods.
 *
 * <p>The static methods are called on the game's frame-loop thread (SDL's thread): whatever touches the
 * window or starts an activity is posted to the UI thread, and network work runs on a worker. In place of a
 * platform game service, sign-in and leaderboards go to the game server (GameServerAccount); store pages
 * and sharing use the platform's ordinary intents.
 */
public class RovixActivity extends SDLActivity {
    private static final String TAG = "rovix";
    private static final String PREFERENCES = "rovix.host";
    private static final String KEY_DEVICE_ID = "deviceId";
    private static final String KEY_LAST_LOGIN = "lastLogin";
    private static final String KEY_RESOURCES_VERSION = "resourcesVersion";
    private static final String DEFAULT_PLAYER_NAME = "Player";

    private static final ExecutorService worker = Executors.newSingleThreadExecutor();
    private static volatile RovixActivity current;
    private static volatile GameServerAccount account;

    private SharedPreferences preferences;

    @Override
    protected String[] getLibraries() {
        // The last one holds SDL_main.
        return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "rovix"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        // The device id is the player's key to the game server: it stays in the app's private storage,
        // which the manifest keeps out of backups.
        preferences = getSharedPreferences(PREFERENCES, MODE_PRIVATE);
        copyResources();
        current = this;
        account = new GameServerAccount(BuildConfig.GAME_SERVER_URL, deviceId(), worker);
        super.onCreate(savedInstanceState); // loads the native libraries and starts the game's thread
        getWindow().getDecorView().setOnApplyWindowInsetsListener((view, insets) -> {
            try {
                RovixRenderer.nativeSetChin(chinOf(insets));
            } catch (UnsatisfiedLinkError e) {
                // The native library did not load: SDL's activity shows its error instead of the game.
            }
            return view.onApplyWindowInsets(insets);
        });
    }

    @Override
    protected void onDestroy() {
        if (current == this)
            current = null;
        super.onDestroy();
    }

    // ---- host methods called by the game

    public static void submitReaderBoradScroe(int mode, float distance) {
        GameServerAccount player = account;
        if (player != null)
            player.submitScore(mode, distance);
    }

    public static void setAlwayOnLcd(boolean on) {
        onUiThread(activity -> {
            if (on)
                activity.getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
            else
                activity.getWindow().clearFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        });
    }

    public static void gotoGoogleGameService() {
        GameServerAccount player = account;
        if (player != null)
            onUiThread(activity -> activity.view(player.leaderboardPageUrl()));
    }

    public static void gotoGooglePlay() {
        onUiThread(activity -> activity.view(BuildConfig.STORE_PAGE_URL + activity.getPackageName()));
    }

    public static void gotoGooglePlayForPackage(String packageId) {
        onUiThread(activity -> activity.view(BuildConfig.STORE_PAGE_URL + Uri.encode(packageId)));
    }

    public static void shareApp() {
        onUiThread(activity -> {
            Intent share = new Intent(Intent.ACTION_SEND);
            share.setType("text/plain");
            share.putExtra(Intent.EXTRA_TEXT, BuildConfig.STORE_PAGE_URL + activity.getPackageName());
            activity.start(Intent.createChooser(share, null));
        });
    }

    public static boolean isSignInGoogle() {
        GameServerAccount player = account;
        return player != null && player.isSignedIn();
    }

    public static void signInGoogle(boolean fromUser) {
        GameServerAccount player = account;
        if (player == null) {
            RovixRenderer.nativOnSignOut();
            return;
        }
        // Signing in asks nothing of the player, so a silent sign-in and one the player asked for are alike.
        player.signIn(DEFAULT_PLAYER_NAME, new GameServerAccount.SignInListener() {
            @Override
            public void signedIn(String playerId, String playerName) {
                rememberLastLogin(true);
                RovixRenderer.nativOnSignIn(playerId, playerName);
            }

            @Override
            public void signInFailed() {
                rememberLastLogin(false);
                RovixRenderer.nativOnSignOut();
            }
        });
    }

    public static boolean isLastLogin() {
        RovixActivity activity = current;
        return activity != null && activity.preferences.getBoolean(KEY_LAST_LOGIN, false);
    }

    public static String getCurrentLanguage() {
        return LanguageTag.of(Locale.getDefault());
    }

    public static String getServerToken() {
        GameServerAccount player = account;
        return player == null ? "" : player.token();
    }

    // ---- helpers

    private interface UiWork {
        void run(RovixActivity activity);
    }

    private static void onUiThread(UiWork work) {
        RovixActivity activity = current;
        if (activity != null)
            activity.runOnUiThread(() -> work.run(activity));
    }

    private static void rememberLastLogin(boolean signedIn) {
        RovixActivity activity = current;
        if (activity != null)
            activity.preferences.edit().putBoolean(KEY_LAST_LOGIN, signedIn).apply();
    }

    private void view(String url) {
        start(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
    }

    private void start(Intent intent) {
        try {
            startActivity(intent);
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "nothing on this device opens " + intent);
        }
    }

    private String deviceId() {
        String id = preferences.getString(KEY_DEVICE_ID, null);
        if (id == null) {
            id = UUID.randomUUID().toString();
            preferences.edit().putString(KEY_DEVICE_ID, id).apply();
        }
        return id;
    }

    /** The flat bottom edge of a round watch screen: the bottom inset a round window reports. */
    @SuppressWarnings("deprecation") // the replacement needs API 30; watches run older ones
    private static int chinOf(WindowInsets insets) {
        return insets.isRound() ? insets.getSystemWindowInsetBottom() : 0;
    }

    /**
     * The game reads its resources as files: the "resources" asset folder is copied into the app's files
     * folder once per app version, before the native side starts.
     */
    private void copyResources() {
        long version = BuildConfig.VERSION_CODE;
        if (preferences.getLong(KEY_RESOURCES_VERSION, -1) == version)
            return;
        try {
            copyAssetTree(getAssets(), "resources", new File(getFilesDir(), "resources"));
            preferences.edit().putLong(KEY_RESOURCES_VERSION, version).apply();
        } catch (IOException e) {
            Log.e(TAG, "the game's resources could not be copied: " + e.getMessage());
        }
    }

    private static void copyAssetTree(AssetManager assets, String path, File target) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            File parent = target.getParentFile();
            if (parent != null && !parent.isDirectory() && !parent.mkdirs())
                throw new IOException("cannot make " + parent);
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
                byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) > 0;)
                    out.write(buffer, 0, n);
            }
            return;
        }
        for (String child : children)
            copyAssetTree(assets, path + "/" + child, new File(target, child));
    }
}
