#pragma once
// Application services and screen facts. The window (or the offscreen target) publishes the screen
// size, density and orientation; behaviours read them here.
#include <functional>
#include <string>

namespace dx {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
enum class RuntimePlatform { LinuxPlayer, Android, WindowsPlayer, OSXPlayer, IPhonePlayer };

struct Screen {
    static int width();
    static int height();
    // Dots per inch; 0 when the platform does not know (callers pick their own fallback).
    static float dpi();
    static ScreenOrientation orientation();
    // Asks for an orientation; on desktop the window is resized to match (landscape: wider than tall).
    static void SetOrientation(ScreenOrientation o);
    static bool keepAwake();
    static void SetKeepAwake(bool on);

    // ---- for the window / offscreen target ----
    static void SetSize(int w, int h);
    static void SetDpi(float dpi);
    // Called when an orientation is asked for; the window resizes itself.
    static void SetOrientationHandler(std::function<void(ScreenOrientation)> fn);
};

struct Application {
    static std::string version();  // the build's version, "1.0.0"
    static RuntimePlatform platform();
    static bool isMobilePlatform();
    static bool isEditor() { return false; }
    static bool isPlaying() { return true; }
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);  // -1: as fast as vsync allows
    // Opens a URL in the system browser without a shell; only http, https and mailto are accepted.
    static bool OpenURL(const std::string& url);
    // Replaces the URL opener (tests record instead of launching a browser).
    static void SetUrlOpener(std::function<bool(const std::string&)> fn);
    static void Quit();
    static bool quitRequested();
};

}  // namespace dx
