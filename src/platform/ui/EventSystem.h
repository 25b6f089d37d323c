#pragma once
// Pointer routing for the UI: which pointer is over a widget, and press / drag / release delivered
// to the topmost widget under each pointer.
//
//   class Pomello : public dx::Behaviour, public dx::PointerHandler {
//       void OnDrag(dx::PointerEvent& e) override { Ruota(e.position); }  // pixels
//   };
//   if (auto* es = dx::EventSystem::Current(); es && es->IsPointerOverUI(touch.fingerId)) return;
//
// Pointers: every touch by its finger id, and the mouse as id -1 (kMousePointerId). Each frame, in
// the engine's Input phase (before any Update), the event system lays out the canvases, hit-tests
// every pointer against the raycast-target graphics (top layer first, last drawn first) and routes:
//   - press: to the nearest object, from the hit graphic upwards, with an active and enabled
//     PointerHandler component; that object keeps the pointer until it is released (press target);
//   - drag: begins once the pointer has moved dragThreshold pixels from the press (at once when the
//     handler cleared useDragThreshold in OnPointerDown), then OnDrag on every move, OnEndDrag at
//     release;
//   - release: OnPointerUp on the press target, then OnPointerClick when released over it.
// Targets on inactive objects or disabled behaviours receive nothing; a target that goes inactive
// while held gets no further events for that press. Every pointer is independent (multi-touch).
// Mouse: the left button presses; hover sends enter / exit. A missing event system means no pointer
// is over UI.
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"

namespace dx {

class Graphic;
class Selectable;

inline constexpr int kMousePointerId = -1;

struct PointerEvent {
    int pointerId = kMousePointerId;  // touch finger id; -1 = mouse
    Vector2 position;                 // pixels, origin bottom-left
    Vector2 delta;                    // pixels moved since the last event of this pointer
    Vector2 pressPosition;            // where the press began
    float pressTime = 0;              // unscaled time of the press
    bool dragging = false;
    // Cleared by a handler in OnPointerDown to start dragging without the threshold (sliders).
    bool useDragThreshold = true;
    // Still a click when released over the press target.
    bool eligibleForClick = false;
    bool canceled = false;         // the touch was canceled (no click follows)
    Ref<SceneObject> pressTarget;  // object that took the press
    Ref<Graphic> hitGraphic;       // topmost raycast target under the pointer this frame
};

// Implemented by behaviours that want pointer events (mix it into a Behaviour). All callbacks are
// optional; they are only called while the behaviour is active and enabled.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(PointerEvent&) {}
    virtual void OnPointerExit(PointerEvent&) {}
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnEndDrag(PointerEvent&) {}
};

class EventSystem : public Behaviour {
    DX_REFLECTED(EventSystem)
  public:
    // The event system that was enabled last and is still enabled, or nullptr.
    static EventSystem* Current();

    // Pixels a pointer travels before a drag begins.
    float dragThreshold = 10;

    // Whether the pointer (touch finger id, or -1 for the mouse) is over a raycast-target graphic.
    // A touch counts in every frame in which it is in the touch list, its Ended frame included.
    bool IsPointerOverUI(int pointerId) const;
    bool IsPointerOverUI() const { return IsPointerOverUI(kMousePointerId); }
    // The topmost raycast-target graphic under a screen point, or nullptr.
    Graphic* RaycastTop(Vector2 screenPoint) const;
    // All raycast-target graphics under a screen point, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
    // The press state of a pointer, or nullptr when it is not down / not known.
    const PointerEvent* PointerState(int pointerId) const;

    // Keyboard focus (a text field being edited); pressing anywhere else clears it.
    Selectable* currentSelected() const { return selected_.get(); }
    void SetSelected(Selectable* s);

    // Runs one frame of routing from the current input. Called from the engine's Input phase while
    // enabled; tests may call it directly.
    void Process();

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pointer {
        PointerEvent ev;
        bool down = false;
        bool seen = false;             // present in this frame's input
        bool over = false;             // over UI this frame
        Ref<SceneObject> hoverTarget;  // handler object under the pointer (enter / exit)
    };
    Pointer* Find(int id);
    Pointer& Get(int id);
    void Press(Pointer& p, Vector2 pos);
    void Move(Pointer& p, Vector2 pos);
    void Release(Pointer& p, Vector2 pos, bool canceled);
    void Hover(Pointer& p);

    std::vector<Pointer> pointers_;
    Graphic* hit_ = nullptr;  // topmost graphic under the pointer being processed
    bool processing_ = false;
    void ReleaseAll();
    Ref<Selectable> selected_;
    int hook_ = 0;
};

// Helpers for handler lookup (used by the event system and by widgets that forward events).
// The nearest object from `o` upwards with an active and enabled PointerHandler, or nullptr.
SceneObject* FindHandlerObject(SceneObject* o);
// Every active and enabled PointerHandler component of `o`, in component order.
std::vector<PointerHandler*> HandlersOf(SceneObject& o);

}  // namespace dx
