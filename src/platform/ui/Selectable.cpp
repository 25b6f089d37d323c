/*
 * Keeps the ids of the pointers that press and hover a widget and derives its visual state from
 * them on demand, so no stored state can go stale. Each pointer event updates the lists first,
 * then calls ApplyState to push the tint, and last calls the press hooks, which therefore see the
 * new state. LateUpdate repeats ApplyState to pick up changes that arrive without an event, such
 * as a group above being switched off.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace dx {

DX_REFLECT_BEGIN(Selectable, Behaviour)
DX_FIELD(targetGraphic)
DX_METHOD(interactable)
DX_METHOD(SetInteractable)
DX_METHOD(IsInteractable)
DX_METHOD(isPressed)
DX_REFLECT_END()

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableFor(object());
}

SelectionState Selectable::currentState() const {
    // The order is the priority: a disabled widget shows as disabled even while held, and a held
    // one as pressed even while hovered.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPressed()) return SelectionState::Pressed;
    if (!hoveredBy_.empty()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::ApplyState() {
    const SelectionState state = currentState();
    if (Graphic* g = Target()) {
        switch (state) {
            case SelectionState::Normal:
                g->SetStateTint(colors.normal);
                break;
            case SelectionState::Highlighted:
                g->SetStateTint(colors.highlighted);
                break;
            case SelectionState::Pressed:
                g->SetStateTint(colors.pressed);
                break;
            case SelectionState::Disabled:
                g->SetStateTint(colors.disabled);
                break;
        }
    }
    // The rest of the widget (label, icon, check mark) fades with it while disabled.
    const bool disabled = state == SelectionState::Disabled;
    // ApplyState runs each frame, so the walk over the children is made only when the disabled
    // state flips.
    if (disabled == dimmed_) return;
    dimmed_ = disabled;
    // White with the disabled alpha fades the children without changing their hue: 0.5 halves
    // their opacity, and 1 restores it.
    const Color fade(1, 1, 1, disabled ? colors.disabled.a : 1);
    for (Graphic* g : object().GetComponentsInChildren<Graphic>(true))
        if (g != Target() && g->object().GetComponentInParent<Selectable>() == this) g->SetStateTint(fade);
}

bool Selectable::HeldBy(int id) const {
    return std::find(pressedBy_.begin(), pressedBy_.end(), id) != pressedBy_.end();
}

void Selectable::Awake() {
    ApplyState();
}

void Selectable::OnPointerDown(PointerEvent& e) {
    // A repeated press by the same pointer is ignored, so an id is in pressedBy_ at most once.
    if (!IsInteractable() || HeldBy(e.pointerId)) return;
    const bool first = pressedBy_.empty();
    pressedBy_.push_back(e.pointerId);
    ApplyState();
    if (first) OnPressBegan();
}

void Selectable::OnPointerUp(PointerEvent& e) {
    // Recorded before the id is erased, since HeldBy would be false afterwards; derived classes
    // read it to decide on a click.
    releaseWasHeld_ = HeldBy(e.pointerId);
    if (!releaseWasHeld_) return;
    std::erase(pressedBy_, e.pointerId);
    ApplyState();
    if (pressedBy_.empty()) OnPressEnded();
}

void Selectable::OnPointerEnter(PointerEvent& e) {
    if (std::find(hoveredBy_.begin(), hoveredBy_.end(), e.pointerId) == hoveredBy_.end())
        hoveredBy_.push_back(e.pointerId);
    ApplyState();
}

void Selectable::OnPointerExit(PointerEvent& e) {
    std::erase(hoveredBy_, e.pointerId);
    ApplyState();
}

void Selectable::OnDisable() {
    // Remembered before the lists are cleared, so a press cut short by disabling still gets its
    // OnPressEnded.
    const bool held = !pressedBy_.empty();
    pressedBy_.clear();
    hoveredBy_.clear();
    releaseWasHeld_ = false;
    ApplyState();
    if (held) OnPressEnded();
}

}  // namespace dx
