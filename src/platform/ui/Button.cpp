/*
 * Raises onClick only while interactable; a pointer click also needs releaseWasHeld_ to be set.
 */
#include "platform/ui/Button.h"

namespace dx {

DX_REFLECT_BEGIN(Button, Selectable)
DX_METHOD(Click)
DX_REFLECT_END()

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEvent&) {
    if (releaseWasHeld_ && IsInteractable()) onClick.Invoke();
}

}  // namespace dx
