package com.rovix.game;

/**
 * The host's way into the native game. The native library binds these methods when it is loaded
 * (JNI_OnLoad); their names and signatures are fixed by the game and must not change.
 *
 * <p>They may be called on any thread: the game applies a call on its frame-loop thread, at once when
 * called there and on its next frame otherwise. Texts are copied; null counts as an empty text.
 */
public final class RovixRenderer {
    private RovixRenderer() {}

    /** The height in pixels of the flat bottom edge of a round watch screen (0 when there is none). */
    public static native void nativeSetChin(int chin);

    /** A sign-in succeeded: the player's id and display name as the game service reports them. */
    public static native void nativOnSignIn(String playerId, String playerName);

    /** A sign-in failed, or the player signed out. */
    public static native void nativOnSignOut();
}
