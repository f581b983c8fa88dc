package com.rovix.game;

/** Compile-only stand-in for the class Gradle generates from build.gradle (see tests/android/CMakeLists.txt). */
public final class BuildConfig {
    public static final int VERSION_CODE = 1;
    public static final String GAME_SERVER_URL = "";
    public static final String STORE_PAGE_URL = "market://details?id=";

    private BuildConfig() {}
}
