#pragma once
// A text that fades out by itself: each time it is shown it starts light grey and opaque, then loses
// `velocita` alpha per second of frame time and switches its own object off once invisible.
// With `velocita` 0 it stays.
#include "platform/scene/Behaviour.h"

namespace dx {
class TextBase;
}

class ScompariScritta : public dx::Behaviour {
    DX_REFLECTED(ScompariScritta)
  public:
    float velocita = 1;             // alpha lost per second
    dx::Ref<dx::TextBase> scritta;  // the label on its own object (taken on creation)

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
