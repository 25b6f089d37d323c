/*
 * Starts the main scene's load after a delay and reports its progress.
 */
#include "ui/PrimaScena.h"

#include "platform/scene/Engine.h"

DX_REFLECT_BEGIN(PrimaScena, dx::Behaviour)
DX_METHOD(CaricaProva)
DX_REFLECT_END()

void PrimaScena::CaricaProva() {
    // The handle is kept so progresso() can read from it.
    caricamento = dx::SceneManager::LoadSceneAsync(kScenaPrincipale);
}

float PrimaScena::progresso() const {
    return caricamento ? caricamento->progress() : 0.0f;
}

void PrimaScena::Start() {
    InvokeAfter(kAttesa, [this] { CaricaProva(); });
}
