/*
 * Keeps an on/off flag and the enabled state of an optional graphic in step: clicks and both
 * setters end in Set, which does nothing when the value is unchanged.
 */
#include "platform/ui/Toggle.h"

namespace dx {

DX_REFLECT_BEGIN(Toggle, Selectable)
DX_FIELD(graphic)
DX_METHOD(isOn)
DX_METHOD(SetIsOn)
DX_METHOD(SetIsOnWithoutNotify)
DX_REFLECT_END()

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    // An equal value skips the graphic as well; Start applies the initial state.
    if (on == isOn_) return;
    isOn_ = on;
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (releaseWasHeld_ && IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace dx
