#pragma once

#include "app/Host.h"

#include <jni.h>

#include <atomic>
#include <string>

namespace rovix::android {

// The host activity reached through JNI: every game call looks up the activity's static method by name
// and JNI signature and calls it on the calling thread (attached to the VM if it is a native one).
// A missing method, a host class that was never found, or a method that throws makes the call do nothing
// and a query answer false or an empty text; each such failure writes one log line.
//
// Besides the game's table of host methods, the server token comes from
// "getServerToken" "()Ljava/lang/String;".
class JniHost : public Host {
public:
    // Holds a global reference to the class whose static methods answer; null drops it. Call on a thread
    // that can see the class (JNI_OnLoad's: FindClass from a native thread sees only system classes), and
    // not while a host call is under way: the old reference is deleted at once.
    void useClass(JNIEnv* env, jclass hostClass);

    void submitReaderBoradScroe(int mode, float distance) override;
    void setAlwayOnLcd(bool on) override;
    void gotoGoogleGameService() override;
    void gotoGooglePlay() override;
    void gotoGooglePlayForPackage(const std::string& packageId) override;
    void shareApp() override;
    bool isSignInGoogle() override;
    void signInGoogle(bool fromUser) override;
    bool isLastLogin() override;
    std::string getCurrentLanguage() override;
    std::string getServerToken() override;

private:
    // Looks the method up, lets `call` invoke it with (env, class, method), then clears any Java
    // exception. True when the method was found and returned normally.
    template <class Call> bool callStatic(const char* name, const char* signature, Call&& call);
    void callVoid(const char* name);
    bool askBoolean(const char* name);
    std::string askText(const char* name);

    std::atomic<jclass> _hostClass{nullptr}; // a global reference
};

} // namespace rovix::android
