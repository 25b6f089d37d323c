#pragma once
// An on / off switch. A click flips it; SetIsOn notifies onValueChanged when the flag changes,
// SetIsOnWithoutNotify does not. `graphic` (a check mark) is shown while on.
#include "platform/ui/Selectable.h"

namespace dx {

class Toggle : public Selectable {
    DX_REFLECTED(Toggle)
  public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    EventSlot<bool> onValueChanged;

    Ref<Graphic> graphic;

    void OnPointerClick(PointerEvent& e) override;
    void Start() override { UpdateGraphic(); }

  private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool isOn_ = true;
};

}  // namespace dx
