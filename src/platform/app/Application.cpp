/*
 * Keeps screen facts and application settings in two function-local statics, reached through S()
 * and A(), and starts the desktop's URL opener as a child process. Setters store their value, and
 * SetOrientation also notifies the handler if there is one. OpenURL checks the scheme first, then
 * prefers an installed opener over SpawnOpener. Quit ends nothing itself: it raises the flag that
 * quitRequested reports.
 */
#include "platform/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"

extern char** environ;

namespace dx {

namespace {
struct ScreenState {
    int width = 1280, height = 720;
    float dpi = 0;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool keepAwake = false;
    std::function<void(ScreenOrientation)> handler;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
struct AppState {
    int targetFrameRate = -1;
    bool quit = false;
    std::function<bool(const std::string&)> opener;
};
AppState& A() {
    static AppState a;
    return a;
}

// Openers still running: reaped without waiting whenever another URL is opened, so finished
// ones do not linger as zombies.
std::vector<pid_t>& Openers() {
    static std::vector<pid_t> v;
    return v;
}
void ReapOpeners() {
    std::erase_if(Openers(), [](pid_t p) {
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child runs, its pid once reaped and -1 on an
        // error. The last two both drop the entry, so a pid is not waited on again after the
        // system may have reused it.
        return waitpid(p, &status, WNOHANG) != 0;
    });
}

bool SpawnOpener(const std::string& url) {
    ReapOpeners();
    // xdg-open without a shell: the URL is one argument, never parsed as a command.
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH and returns the error number directly. Success means only that the child
    // started; what xdg-open does with the URL afterwards is not reported.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Warning("Application: cannot start xdg-open to open " + url);
        return false;
    }
    Openers().push_back(pid);
    return true;
}
}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
float Screen::dpi() {
    return S().dpi;
}
ScreenOrientation Screen::orientation() {
    return S().orientation;
}
void Screen::SetOrientation(ScreenOrientation o) {
    S().orientation = o;
    // The new value is stored first, so a handler that reads orientation() already sees it. Asking
    // for the current orientation again still calls the handler.
    if (S().handler) S().handler(o);
}
bool Screen::keepAwake() {
    return S().keepAwake;
}
void Screen::SetKeepAwake(bool on) {
    S().keepAwake = on;
}
void Screen::SetSize(int w, int h) {
    // Both sizes stay at least 1, so a width to height ratio never divides by zero.
    S().width = w > 0 ? w : 1;
    S().height = h > 0 ? h : 1;
}
void Screen::SetDpi(float d) {
    // The comparison is false for NaN too, so NaN and negative densities become 0, the value for
    // unknown.
    S().dpi = d > 0 ? d : 0;
}
void Screen::SetOrientationHandler(std::function<void(ScreenOrientation)> fn) {
    S().handler = std::move(fn);
}

std::string Application::version() {
#ifdef DEXILO_VERSION
    return DEXILO_VERSION;
#else
    return "0.0.0";
#endif
}

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() {
    auto p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

int Application::targetFrameRate() {
    return A().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    A().targetFrameRate = fps;
}

bool Application::OpenURL(const std::string& url) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. It is
    // case-sensitive.
    bool ok = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!ok) {
        Log::Warning("Application: refusing to open a URL that is not http(s) or mailto: " + url);
        return false;
    }
    if (A().opener) return A().opener(url);
    return SpawnOpener(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> fn) {
    A().opener = std::move(fn);
}
void Application::Quit() {
    A().quit = true;
}
bool Application::quitRequested() {
    return A().quit;
}

}  // namespace dx
