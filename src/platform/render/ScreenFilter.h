#pragma once
// A screen filter on a camera's object: enabled = switched on. The frame renderer applies the
// enabled filters of the cameras it drew, in the fixed order of FilterKind, after all cameras.
//
//   auto* fish = cameraObject->AddComponent<dx::ScreenFilter>(dx::FilterKind::Fisheye);
//   fish->amount = 0.5f;      // fisheye: distortion (default 0.35); crease: strength (default 1)
//   fish->SetEnabled(false);  // off
#include "platform/render/RenderDevice.h"
#include "platform/scene/Behaviour.h"

namespace dx {

class ScreenFilter : public Behaviour {
    DX_REFLECTED(ScreenFilter)
  public:
    explicit ScreenFilter(FilterKind k = FilterKind::Antialias);
    FilterKind kind;
    float amount;
};

}  // namespace dx
