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

void VeskoFramework::SetDebugAttivo(bool val) {
    dx::Log::SetQuiet(!val);
}
