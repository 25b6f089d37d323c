#pragma once
// The first scene's behaviour: one second after start it loads the main scene "Prova" in the
// background; the engine switches to it once it is built.
#include <memory>

#include "platform/scene/Behaviour.h"

class PrimaScena : public dx::Behaviour {
    DX_REFLECTED(PrimaScena)
  public:
    static constexpr const char* kScenaPrincipale = "Prova";
    static constexpr float kAttesa = 1.0f;

    void CaricaProva();
    void Start() override;
    // 0 until the load starts, then the load's progress (read by the loading screen).
    float progresso() const;

    std::shared_ptr<dx::AsyncOperation> caricamento;  // the main scene's load, once started
};
