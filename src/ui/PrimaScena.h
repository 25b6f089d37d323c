#pragma once
// The first scene's behaviour: one second after start it loads the main scene "Prova" in the
// background; the engine switches to it once it is built.
#include "platform/scene/Behaviour.h"

class PrimaScena : public dx::Behaviour {
    DX_REFLECTED(PrimaScena)
  public:
    static constexpr const char* kScenaPrincipale = "Prova";
    static constexpr float kAttesa = 1.0f;

    void CaricaProva();
    void Start() override;
};
