#pragma once
// A pending tap: where a quick tap ended on a surface, kept for `sogliaTempoDoubleTap` seconds so that
// a second tap near it becomes a double tap. The surface owns its records (Touchable::listaIstanzeTap),
// ages them each loop run and drops them when they are consumed, too old, or the surface is disabled.
#include "platform/core/Reflection.h"
#include "platform/math/Vector2.h"

class Touchable;

class IstanzaTap {
    DX_RECORD(IstanzaTap)
  public:
    IstanzaTap() = default;
    IstanzaTap(Touchable* scriptTouchable, dx::Vector2 posizione)
        : scriptManager(scriptTouchable), posizioneScreen(posizione) {}

    Touchable* scriptManager = nullptr;  // the owning surface
    dx::Vector2 posizioneScreen;         // screen (viewport) x and y where the tap ended
    float tempoVita = 0;                 // age in seconds of unscaled real time
};
