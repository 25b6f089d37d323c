#pragma once
// Base of the interactive widgets: the interactable flag, the visual states and the pointer
// bookkeeping they share. A Selectable tints its target graphic by state (normal, highlighted,
// pressed, disabled); it is interactable when its own flag is set, every group fade above allows
// interaction and its object is active.
#include <vector>

#include "platform/core/EventSlot.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace dx {

// State tints, multiplied into the target graphic's colour.
struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.92f, 0.92f, 0.92f, 1};
    Color pressed{0.70f, 0.70f, 0.70f, 1};
    Color disabled{0.65f, 0.65f, 0.65f, 0.5f};
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Behaviour, public PointerHandler {
    DX_REFLECTED(Selectable)
  public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own flag, group fades above and active object together.
    bool IsInteractable() const;

    // The graphic that shows the state (the graphic on the same object when not set).
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    SelectionState currentState() const;
    // Held by at least one pointer.
    bool isPressed() const { return !pressedBy_.empty(); }

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnPointerEnter(PointerEvent& e) override;
    void OnPointerExit(PointerEvent& e) override;

    void Awake() override;
    void OnEnable() override { ApplyState(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyState(); }

  protected:
    // Called when the first pointer presses (interactable) and when the last one lets go.
    virtual void OnPressBegan() {}
    virtual void OnPressEnded() {}
    void ApplyState();
    bool HeldBy(int pointerId) const;
    Graphic* Target() const;
    // Whether the pointer just released had been pressed on this widget while it was interactable
    // (a click needs both).
    bool releaseWasHeld_ = false;

  private:
    bool interactable_ = true;
    std::vector<int> pressedBy_;
    std::vector<int> hoveredBy_;
    bool dimmed_ = false;
};

}  // namespace dx
