#pragma once
// Keeps the hand's frame on screens narrower than the one the view is framed for. The camera rig stands
// `distanza` from the view pivot, which frames every built-in pose inside a picture of `aspettoMinimo`
// (width / height). On a narrower screen (a phone in portrait) the rig steps back until the picture is
// at least that wide at the pivot's depth, so a hand lying across the view is never cut at the sides;
// the field of view, which pose records store, is left alone. The touch surface stays in the pivot's
// plane, where the orbit controller measures drags.
#include "platform/core/Reflection.h"
#include "platform/scene/Behaviour.h"

class InquadraturaSchermo : public dx::Behaviour {
    DX_REFLECTED(InquadraturaSchermo)
  public:
    float distanza = 1.52f;               // from the rig to the view pivot on a wide enough screen
    float aspettoMinimo = 4.0f / 3;       // the narrowest picture the framing holds
    dx::SceneNode* superficie = nullptr;  // the touch surface, a child of the rig
    // The rig's distance for a screen of that width and height.
    float DistanzaPer(int larghezza, int altezza) const;
    void Start() override { Applica(); }
    void Update() override { Applica(); }

  private:
    void Applica();
    float applicata_ = -1;
};
