#pragma once
// The flash after a capture: each time its object is switched on, the overlay image turns opaque
// white and fades to transparent over 0.4 s of real time (time scale ignored); after 0.4 s of frame
// time the object switches itself off, ready for the next capture.
#include "platform/scene/Behaviour.h"

namespace dx {
class UiImage;
}

class ScattoFX : public dx::Behaviour {
    DX_REFLECTED(ScattoFX)
  public:
    static constexpr float kDurata = 0.4f;

    dx::Ref<dx::UiImage> img;  // the flash overlay
    float timer = 0;           // seconds since the flash began

    void OnEnable() override;
    void Update() override;
};
