package com.rovix.game;

import android.util.Log;

import org.json.JSONException;
import org.json.JSONObject;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.Executor;

/**
 * The player's account on the game server, standing in for a platform game service. The device signs in
 * with a random id of its own; the server answers the player's id, display name and a token that the game
 * sends with its requests. The token is kept in memory only (a new one is asked for on every start).
 * Leaderboard scores go to the same server. Network work runs on the given worker.
 */
final class GameServerAccount {
    interface SignInListener {
        void signedIn(String playerId, String playerName);

        void signInFailed();
    }

    private static final String TAG = "rovix";
    private static final int TIMEOUT_MILLISECONDS = 10_000;

    private final String serverUrl; // ends with '/'
    private final String deviceId;
    private final Executor worker;
    private volatile String token;

    GameServerAccount(String serverUrl, String deviceId, Executor worker) {
        this.serverUrl = serverUrl.endsWith("/") ? serverUrl : serverUrl + "/";
        this.deviceId = deviceId;
        this.worker = worker;
    }

    boolean isSignedIn() {
        return token != null;
    }

    /** The signed-in player's token for the game server; empty when no one is signed in. */
    String token() {
        String current = token;
        return current == null ? "" : current;
    }

    void signIn(String playerName, SignInListener listener) {
        worker.execute(() -> {
            try {
                JSONObject body = new JSONObject().put("deviceId", deviceId).put("name", playerName);
                JSONObject answer = post("auth/device", body, null);
                token = answer.getString("token");
                listener.signedIn(answer.getString("playerId"), answer.getString("playerName"));
            } catch (IOException | JSONException e) {
                Log.w(TAG, "sign-in with the game server failed: " + e.getMessage());
                token = null;
                listener.signInFailed();
            }
        });
    }

    void signOut() {
        token = null;
    }

    void submitScore(int mode, float distance) {
        String bearer = token;
        if (bearer == null)
            return;
        worker.execute(() -> {
            try {
                post("leaderboard", new JSONObject().put("mode", mode).put("distance", (double) distance), bearer);
            } catch (IOException | JSONException e) {
                Log.w(TAG, "the game server did not take the score: " + e.getMessage());
            }
        });
    }

    String leaderboardPageUrl() {
        return serverUrl + "leaderboards";
    }

    private JSONObject post(String path, JSONObject body, String bearer) throws IOException, JSONException {
        HttpURLConnection connection = (HttpURLConnection) new URL(serverUrl + path).openConnection();
        try {
            connection.setConnectTimeout(TIMEOUT_MILLISECONDS);
            connection.setReadTimeout(TIMEOUT_MILLISECONDS);
            connection.setRequestMethod("POST");
            connection.setDoOutput(true);
            connection.setRequestProperty("Content-Type", "application/json; charset=utf-8");
            if (bearer != null)
                connection.setRequestProperty("Authorization", "Bearer " + bearer);
            try (OutputStream out = connection.getOutputStream()) {
                out.write(body.toString().getBytes(StandardCharsets.UTF_8));
            }
            int status = connection.getResponseCode();
            if (status != HttpURLConnection.HTTP_OK)
                throw new IOException(path + " answered HTTP " + status);
            try (InputStream in = connection.getInputStream()) {
                return new JSONObject(readAll(in));
            }
        } finally {
            connection.disconnect();
        }
    }

    private static String readAll(InputStream in) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        byte[] buffer = new byte[4096];
        for (int n; (n = in.read(buffer)) > 0;)
            bytes.write(buffer, 0, n);
        return new String(bytes.toByteArray(), StandardCharsets.UTF_8);
    }
}
