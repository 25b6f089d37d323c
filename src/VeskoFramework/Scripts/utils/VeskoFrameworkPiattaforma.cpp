// Platform queries: they answer for the platform this program was built for.
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

bool VeskoFramework::IsAndroid() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

// TARGET_OS_IPHONE comes from the Apple header included above and is 0 on macOS, so an Apple
// desktop build answers false.
bool VeskoFramework::IsIOS() {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

// The running app is never the editing tool.
bool VeskoFramework::IsEditor() {
    return false;
}

// The platform's numbers for Chinese, Chinese (simplified) and Chinese (traditional).
bool VeskoFramework::IsChinese(int lingua) {
    return lingua == 6 || lingua == 40 || lingua == 41;
}

// The sense is reversed on the way: debug on means that the log is not quiet.
void VeskoFramework::SetDebugAttivo(bool val) {
    dx::Log::SetQuiet(!val);
}

#if defined(__ANDROID__)
#include <SDL.h>
#include <jni.h>

// getPackageManager().getLaunchIntentForPackage(bundleId) != null, on the app's current activity.
bool VeskoFramework::ControllaSeAppInstallata(const std::string& bundleId, bool) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) {
        dx::Log::Info("ControllaSeAppInstallata: attività Android non disponibile");
        return false;
    }
    // Common exit for failed steps: it clears a pending Java exception, which would otherwise
    // block further JNI calls and surface on return to Java, then releases activity. Use it just
    // once and return at once, as activity is gone afterwards. Other local references are the
    // caller's to release.
    auto fallito = [&](const char* passo) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        dx::Log::Info(std::string("ControllaSeAppInstallata: ") + passo + " non riuscito");
        env->DeleteLocalRef(activity);
        return false;
    };
    jclass classeAttivita = env->GetObjectClass(activity);
    jmethodID getPm =
        env->GetMethodID(classeAttivita, "getPackageManager", "()Landroid/content/pm/PackageManager;");
    // The class reference can go before the check: a method ID doesn't depend on it, and
    // DeleteLocalRef is allowed while an exception is pending.
    env->DeleteLocalRef(classeAttivita);
    if (!getPm || env->ExceptionCheck()) return fallito("getPackageManager");
    jobject pm = env->CallObjectMethod(activity, getPm);
    if (!pm || env->ExceptionCheck()) return fallito("getPackageManager");
    jclass classePm = env->GetObjectClass(pm);
    jmethodID getIntent = env->GetMethodID(classePm, "getLaunchIntentForPackage",
                                           "(Ljava/lang/String;)Landroid/content/Intent;");
    env->DeleteLocalRef(classePm);
    if (!getIntent || env->ExceptionCheck()) {
        // fallito releases activity but not pm, so pm is released here first.
        env->DeleteLocalRef(pm);
        return fallito("getLaunchIntentForPackage");
    }
    jstring pacchetto = env->NewStringUTF(bundleId.c_str());
    jobject intent = env->CallObjectMethod(pm, getIntent, pacchetto);
    env->DeleteLocalRef(pacchetto);
    env->DeleteLocalRef(pm);
    // After an exception there is no intent to use or release, so this test precedes the null
    // test.
    if (env->ExceptionCheck()) return fallito("getLaunchIntentForPackage");
    // The answer is really whether the package can be launched: an installed package without a
    // launch activity gives no intent and counts as missing. The result is saved before the
    // reference is released.
    const bool installata = intent != nullptr;
    if (intent) env->DeleteLocalRef(intent);
    env->DeleteLocalRef(activity);
    return installata;
}
#else
// Without Android there is no package manager to ask, so the answer is false for any bundleId,
// with a log entry to explain it.
bool VeskoFramework::ControllaSeAppInstallata(const std::string& bundleId, bool) {
    dx::Log::Info(
        "ControllaSeAppInstallata: il gestore dei pacchetti Android non esiste su questa piattaforma (" +
        bundleId + ")");
    return false;
}
#endif
