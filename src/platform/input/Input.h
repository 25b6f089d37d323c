#pragma once
// Input of one frame: the touch list, the mouse and the keyboard. Positions in pixels with the origin
// at the bottom-left of the screen. Sources (the SDL window, a script) queue raw events; the engine
// applies them at the start of each frame, so every phase is seen for at least one frame: a finger
// pressed and released between two frames is Began in one frame and Ended in the next.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dx {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 deltaPosition;
    float deltaTime = 0;  // seconds since the last change of this touch
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// clang-format off
enum class KeyCode : int {
    None = 0,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space = ' ', Return = '\r', Escape = 27, Backspace = 8, Tab = '\t', Delete = 127,
    UpArrow = 256, DownArrow, LeftArrow, RightArrow, LeftShift, RightShift, LeftControl, RightControl,
    LeftAlt, RightAlt, Home, End, PageUp, PageDown, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on
KeyCode KeyCodeFromName(std::string_view name);  // "L", "Space", "Escape", "UpArrow"...

class InputState {
  public:
    // ---- raw events from a source (applied at the next BeginFrame) ----
    void QueueFingerDown(int fingerId, Vector2 pos);
    void QueueFingerMove(int fingerId, Vector2 pos);
    void QueueFingerUp(int fingerId, Vector2 pos);
    void QueueFingerUp(int fingerId);  // at its last position
    void QueueFingerCancel(int fingerId);
    void QueueMouseMove(Vector2 pos);
    void QueueMouseButton(int button, bool down);
    void QueueWheel(Vector2 delta);
    void QueueKey(KeyCode k, bool down);
    void QueueText(std::string_view utf8);
    // Drops every finger and button (window lost focus).
    void QueueReleaseAll();

    // Applies queued events; `now` is real time in seconds.
    void BeginFrame(double now);

    // ---- reads ----
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[i]; }
    const std::vector<Touch>& touches() const { return touches_; }
    Vector3 mousePosition() const { return Vector3(mouse_.x, mouse_.y, 0); }
    bool mousePresent() const { return mousePresent_; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && down_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && up_[b]; }
    Vector2 mouseScrollDelta() const { return wheel_; }
    bool GetKey(KeyCode k) const;
    bool GetKeyDown(KeyCode k) const;
    bool GetKeyUp(KeyCode k) const;
    bool anyKey() const;
    const std::string& textThisFrame() const { return text_; }

  private:
    enum class EvKind {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerUpHere,
        FingerCancel,
        MouseMove,
        MouseButton,
        Wheel,
        Key,
        ReleaseAll
    };
    struct Ev {
        EvKind kind;
        int id;
        Vector2 pos;
        bool down;
    };
    struct Finger {
        Touch t;
        double lastChange = 0;
        bool endQueued = false;
        bool cancelQueued = false;
        Vector2 endPos;
    };
    Finger* FindFinger(int id);

    std::vector<Ev> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::string pendingText_, text_;
    Vector2 mouse_;
    bool mousePresent_ = false;
    std::array<bool, 3> held_{}, down_{}, up_{}, pendingUp_{};
    Vector2 wheel_, pendingWheel_;
    std::array<std::uint8_t, int(KeyCode::Count)> keys_{};  // bit0 held, bit1 down, bit2 up
};

// Something that feeds an InputState each frame (the SDL window's event pump, a test script).
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual void Pump(InputState& state) = 0;
};

// Reads the current engine's input (all empty without an engine).
struct Input {
    static int touchCount();
    static Touch GetTouch(int i);
    static const std::vector<Touch>& touches();
    static Vector3 mousePosition();
    static bool mousePresent();
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButtonUp(int b);
    static Vector2 mouseScrollDelta();
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
};

}  // namespace dx
