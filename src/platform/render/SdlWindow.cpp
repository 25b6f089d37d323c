/*
 * Opens an SDL window with an OpenGL ES 3.0 context, turns SDL events into queued input, and paces
 * the engine's frames. Create sets everything up or returns null, and RunWindowLoop registers the
 * window with the engine and steps it until a close or quit request. The window keeps its size
 * both in points and in drawable pixels; UpdateSize refreshes the two together, and all pointer,
 * touch and text-field conversions depend on them. A drawable size of zero means minimised, which
 * the loop takes as a sign to slow down.
 */
#include "platform/render/SdlWindow.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace dx {

namespace {

SDL_Window* Win(void* w) {
    return static_cast<SDL_Window*>(w);
}

KeyCode MapKey(SDL_Keycode k) {
    // The range tests need the letters, digits and function keys to be consecutive in KeyCode as
    // they are in SDL: SDLK_c is two past SDLK_a and becomes A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // Android back button
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        // Keys without a counterpart become None, which Pump drops.
        default:
            return KeyCode::None;
    }
}

// The platform counts left, right, middle as 0, 1, 2, while SDL puts middle before right. Other
// buttons give -1, and Pump ignores them.
int MouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<SdlWindow> {
        if (error) *error = "Window: " + what + ": " + SDL_GetError();
        return nullptr;
    };
    // Each side of the input keeps to itself: the touch framework reads the mouse only when there
    // are no fingers, so neither should be faked from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Asks SDL for the native OpenGL ES library and not an ES profile of the desktop driver. It
    // has to be set before the window loads GL.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
#if defined(__SANITIZE_ADDRESS__)
    // SDL and the GL driver keep a D-Bus connection and driver tables for the whole process; they
    // are not ours to free, so leak checks leave out what is allocated while the window opens.
    __lsan::ScopedDisabler keepOut;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video does not start");
    // The attributes must be set before SDL_CreateWindow, because the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own framebuffers
    // With high DPI allowed, the drawable can have more pixels than the window has points, so the
    // two sizes must not be mixed.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, o.width), std::max(1, o.height), flags);
    if (!w) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("cannot open a window with OpenGL ES 3.0");
    }
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    // No SdlWindow owns anything yet, so the window and the subsystems are released by hand, in
    // reverse order of creation.
    if (!gl) {
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("cannot create an OpenGL ES 3.0 context");
    }
    // From here the object owns the window and the context, and its destructor releases them.
    std::unique_ptr<SdlWindow> win(new SdlWindow());
    win->window_ = w;
    win->gl_ = gl;
    // The context must be current before SetVsync, since SDL applies the swap interval to the
    // current context.
    SDL_GL_MakeCurrent(w, gl);
    win->SetVsync(o.vsync);
    win->UpdateSize();
    float ddpi = 0;
    // When SDL cannot tell the DPI, Screen keeps the value it had.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w), &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    // The handler holds a plain pointer to the window, which is why the destructor removes the
    // handler before anything else.
    SdlWindow* raw = win.get();
    Screen::SetOrientationHandler([raw](ScreenOrientation orient) {
        bool portrait =
            orient == ScreenOrientation::Portrait || orient == ScreenOrientation::PortraitUpsideDown;
        // Sorts the sides so the request works from either orientation: a 1280 x 720 window asked
        // for portrait becomes 720 x 1280, and one that is already portrait keeps its size.
        // AutoRotation changes nothing.
        int a = std::max(raw->pointsW_, raw->pointsH_), b = std::min(raw->pointsW_, raw->pointsH_);
        if (orient != ScreenOrientation::AutoRotation) raw->SetSize(portrait ? b : a, portrait ? a : b);
    });
    return win;
}

SdlWindow::~SdlWindow() {
    Screen::SetOrientationHandler(nullptr);
    // The context goes before the window it was created for, and the subsystems last; that call
    // balances the SDL_InitSubSystem in Create.
    if (gl_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
    if (window_) SDL_DestroyWindow(Win(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last SDL user shuts SDL down fully, which also closes its D-Bus connection.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlWindow::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() == gl_) return true;
    return SDL_GL_MakeCurrent(Win(window_), static_cast<SDL_GLContext>(gl_)) == 0;
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(Win(window_));
}

std::string SdlWindow::description() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("SDL ") + (driver ? driver : "?") + " window " + std::to_string(drawableW_) + "x" +
           std::to_string(drawableH_);
}

void SdlWindow::UpdateSize() {
    SDL_GetWindowSize(Win(window_), &pointsW_, &pointsH_);
    SDL_GL_GetDrawableSize(Win(window_), &drawableW_, &drawableH_);
    // SDL may still report the old size for a minimised window, so zero is forced here;
    // RunWindowLoop relies on it.
    if (SDL_GetWindowFlags(Win(window_)) & SDL_WINDOW_MINIMIZED) drawableW_ = drawableH_ = 0;
    // While minimised, Screen keeps the last real size, so layout code does not see a zero-size
    // screen.
    if (drawableW_ > 0 && drawableH_ > 0) Screen::SetSize(drawableW_, drawableH_);
}

void SdlWindow::SetSize(int w, int h) {
    SDL_SetWindowSize(Win(window_), std::max(1, w), std::max(1, h));
    // Refreshes the stored sizes at once, without waiting for the resize event to come through
    // Pump.
    UpdateSize();
}

void SdlWindow::SetVsync(bool on) {
    // Adaptive vsync first where the driver has it; plain vsync otherwise.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void SdlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(Win(window_), title.c_str());
}

// Maps SDL's finger number to a small id, the index in fingers_, where -1 marks a free place. With
// ids 0 and 1 down, lifting 0 leaves the other finger at 1, and the next touch gets 0. Without
// create, an unknown finger gives -1.
int SdlWindow::FingerSlot(std::int64_t sdlFinger, bool create) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == sdlFinger) return int(i);
    if (!create) return -1;
    // The lowest free id, as phones number fingers.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = sdlFinger;
            return int(i);
        }
    fingers_.push_back(sdlFinger);
    return int(fingers_.size()) - 1;
}

void SdlWindow::Pump(InputState& input) {
    // Mouse coordinates come in points from the top-left; the platform wants pixels from the bottom-left.
    auto mousePx = [this](int x, int y) {
        // On a window of 800 x 600 points with 1600 x 1200 pixels the scale is 2, so the mouse at
        // (100, 50) becomes (200, 1200 - 100) = (200, 1100). A zero point size falls back to a
        // scale of 1.
        float sx = pointsW_ > 0 ? float(drawableW_) / float(pointsW_) : 1.0f;
        float sy = pointsH_ > 0 ? float(drawableH_) / float(pointsH_) : 1.0f;
        return Vector2(float(x) * sx, float(drawableH_) - float(y) * sy);
    };
    // SDL gives touches as fractions of the window from the top-left: (0.25, 0.25) on 1600 x 1200
    // pixels becomes (400, 900).
    auto fingerPx = [this](float x, float y) {
        return Vector2(x * float(drawableW_), (1.0f - y) * float(drawableH_));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    UpdateSize();
                // Releases that happen while another window has the focus may not arrive here, so
                // everything held is let go now and no key or button stays stuck.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.QueueReleaseAll();
                break;
            case SDL_FINGERDOWN: {
                int id = FingerSlot(e.tfinger.fingerId, true);
                input.QueueFingerDown(id, fingerPx(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERMOTION: {
                // A finger whose press was not seen has no id, and its movement is dropped.
                int id = FingerSlot(e.tfinger.fingerId, false);
                if (id >= 0) input.QueueFingerMove(id, fingerPx(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                int id = FingerSlot(e.tfinger.fingerId, false);
                if (id >= 0) {
                    input.QueueFingerUp(id, fingerPx(e.tfinger.x, e.tfinger.y));
                    // The place is freed and not erased, since erasing it would shift the ids of
                    // fingers still down.
                    fingers_[std::size_t(id)] = -1;
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.QueueMouseMove(mousePx(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && MouseButton(e.button.button) >= 0) {
                    // The position is queued before the button, so the press or release is handled
                    // where it happened even if no motion event came first.
                    input.QueueMouseMove(mousePx(e.button.x, e.button.y));
                    input.QueueMouseButton(MouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                    // Under flipped scrolling SDL reports the opposite sign; multiplying by -1
                    // brings both modes to the same direction.
                    float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    input.QueueWheel(Vector2(float(e.wheel.x) * dir, float(e.wheel.y) * dir));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key queues a single press. Repeated characters
                // still arrive as text events.
                if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None && !e.key.repeat)
                    input.QueueKey(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                // Text comes apart from keys because keyboard layout and input methods decide the
                // characters, and one event may carry several.
                input.QueueText(e.text.text);
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    // SDL hands over ownership of the path, so it is copied and then freed, even
                    // when no callback is set.
                    std::string path = e.drop.file;
                    SDL_free(e.drop.file);
                    if (onFileDropped) onFileDropped(path);
                }
                break;
            default:
                break;
        }
    }
}

// Takes the text field in platform pixels with a bottom-left origin and tells SDL where it is, so
// that input method windows and on-screen keyboards can keep clear of it.
void SdlWindow::SetTextInput(bool on, float x, float y, float w, float h) {
    if (!on) {
        SDL_StopTextInput();
        return;
    }
    // SDL measures in window points from the top-left.
    float sx = drawableW_ > 0 ? float(pointsW_) / float(drawableW_) : 1.0f;
    float sy = drawableH_ > 0 ? float(pointsH_) / float(drawableH_) : 1.0f;
    // The top edge is y + h in platform terms. With 1600 x 1200 pixels on 800 x 600 points, a
    // field at (200, 100) sized 400 x 60 becomes (100, 520) sized 200 x 30.
    SDL_Rect r{int(x * sx), int((float(drawableH_) - (y + h)) * sy), int(w * sx), int(h * sy)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

int RunWindowLoop(Engine& engine, SdlWindow& window) {
    using clock = std::chrono::steady_clock;
    // The engine holds this pointer while the loop runs; the removal after the loop keeps it from
    // outliving the window.
    engine.AddInputSource(&window);
    auto next = clock::now();
    while (!window.closeRequested() && !Application::quitRequested()) {
        // Steps come before the size test, so the engine keeps running while minimised, at no more
        // than about 20 steps a second.
        engine.Step();
        if (window.width() <= 0 || window.height() <= 0) {
            // Minimised: nothing is drawn, so do not spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Restarts the schedule so that time spent minimised does not count as lag.
            next = clock::now();
            continue;
        }
        int fps = Application::targetFrameRate();
        // With a rate of zero or less the loop adds no wait of its own.
        if (fps > 0) {
            // The deadline moves by a fixed step, 16,666,666 ns at 60 fps, and not from the
            // present time, so small oversleeps do not add up. A lag of up to 100 ms is made good
            // by frames that skip the sleep; a longer one restarts the schedule.
            next += std::chrono::nanoseconds(1'000'000'000LL / fps);
            auto now = clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else if (now - next > std::chrono::milliseconds(100))
                next = now;  // fell behind: do not catch up
        }
    }
    engine.RemoveInputSource(&window);
    return 0;
}

}  // namespace dx
