#pragma once

#include <jni.h>

namespace rovix::android {

// Binds the host's three callbacks to the renderer class's native methods (static or instance):
//   "nativeSetChin"  (I)V                                       → GameApp::onApplyWindowInsets
//   "nativOnSignIn"  (Ljava/lang/String;Ljava/lang/String;)V    → GameApp::onSignIn
//   "nativOnSignOut" ()V                                        → GameApp::onSignOut
// Each may be called on any thread: off the frame-loop thread the call is queued to the next frame.
// False, with the Java error cleared and one log line, when the class does not declare them.
bool registerRendererNatives(JNIEnv* env, jclass rendererClass);

// The callbacks reach the game only while it runs. Call on the frame-loop thread once the launch hook has
// returned: the window gets its insets before the game has launched, so the chin reported until then is
// kept and applied here. Sign-ins and sign-outs before that are dropped (the host signs in only when the
// game asks it to).
void openRendererCallbacks();
// The game is gone: until the next open a chin is only kept, and sign-ins are dropped.
void closeRendererCallbacks();

} // namespace rovix::android
