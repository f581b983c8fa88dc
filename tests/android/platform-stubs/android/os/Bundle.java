package android.os;

/** Compile-only stand-in (see tests/android/CMakeLists.txt). */
public final class Bundle {}
