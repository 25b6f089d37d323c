#include "ui/PrimaScena.h"

#include "platform/scene/Engine.h"

DX_REFLECT_BEGIN(PrimaScena, dx::Behaviour)
DX_METHOD(CaricaProva)
DX_REFLECT_END()

void PrimaScena::CaricaProva() {
    dx::SceneManager::LoadSceneAsync(kScenaPrincipale);
}

void PrimaScena::Start() {
    InvokeAfter(kAttesa, [this] { CaricaProva(); });
}
