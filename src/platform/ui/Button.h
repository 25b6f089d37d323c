#pragma once
// A push button. onClick: released over the button after a press on it. onPress / onRelease: the
// first pointer goes down on it / the last one lets go (or the button goes away while held), for
// hold-to-act controls. A non-interactable button ignores new presses; one that becomes
// non-interactable while held still raises onRelease when let go, so a held action always ends.
#include "platform/ui/Selectable.h"

namespace dx {

class Button : public Selectable {
    DX_REFLECTED(Button)
  public:
    EventSlot<> onClick;
    EventSlot<> onPress;
    EventSlot<> onRelease;

    // A click from code (scripted sessions): raises onClick when interactable.
    void Click();

    void OnPointerClick(PointerEvent& e) override;

  protected:
    void OnPressBegan() override { onPress.Invoke(); }
    void OnPressEnded() override { onRelease.Invoke(); }
};

}  // namespace dx
