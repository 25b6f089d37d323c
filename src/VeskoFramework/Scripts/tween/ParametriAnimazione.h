#pragma once
// The delay, duration and curve of one animation, bundled for behaviours that expose them as a setting.
// The tween engine does not read it.
#include <optional>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Reflection.h"

class ParametriAnimazione {
    DX_RECORD(ParametriAnimazione)
  public:
    float delay = 0;      // seconds
    float durata = 0.2f;  // seconds
    // 3t^2 - 2t^3: keys (0, 0) and (1, 1), every tangent 0.
    dx::AnimationCurve curva{dx::Keyframe(0, 0, 0, 0), dx::Keyframe(1, 1, 0, 0)};

    ParametriAnimazione() = default;
    // The default curve stays unless one is given.
    ParametriAnimazione(float delay_, float durata_, std::optional<dx::AnimationCurve> curva_ = std::nullopt)
        : delay(delay_), durata(durata_) {
        if (curva_) curva = std::move(*curva_);
    }

    float DurataComplessiva() const { return durata + delay; }
};
