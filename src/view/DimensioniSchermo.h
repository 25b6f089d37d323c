#pragma once
// DimensioniSchermo: the screen diagonal in inches, from the screen size in pixels and the density
// (vista::kDensitaPredefinita, 160 dpi, when the platform reports none).
//
//   float pollici = DimensioniSchermo::CalcolaDiagonale();  // 1080 x 1920 at 440 dpi: about 5.01
#include "platform/scene/Behaviour.h"

class DimensioniSchermo : public dx::Behaviour {
    DX_REFLECTED(DimensioniSchermo)
  public:
    static float CalcolaDiagonale();
};
