/*
 * Moves a target object with pointer drags and spins it while a flag is set. RuotaOggetto raises
 * one of two flags and returns; Update then does the turning each frame until Ferma clears both.
 * OnDrag works independently of the flags and changes just the position.
 */
#include "scene/MoverOggetto.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"

DX_REFLECT_BEGIN(MoverOggetto, dx::Behaviour)
DX_FIELD(target)
DX_FIELD(ruotaOrario)
DX_FIELD(ruotaAntiorario)
DX_METHOD(RuotaOggetto)
DX_METHOD(Ferma)
DX_REFLECT_END()

void MoverOggetto::RuotaOggetto(int val) {
    if (val == 0) ruotaOrario = true;
    if (val == 1) ruotaAntiorario = true;
}

void MoverOggetto::Ferma() {
    ruotaOrario = false;
    ruotaAntiorario = false;
}

void MoverOggetto::OnDrag(dx::PointerEvent& e) {
    const dx::Camera* camera = dx::Camera::main();
    if (!target || !camera) {
        avvisi_.Una("riferimenti", target ? "there is no main camera" : "target is not set");
        return;
    }
    const dx::Vector3 schermo = camera->WorldToScreenPoint(target->node().position());
    // Written as !(z > 0) so that a NaN depth is refused along with zero and negative ones.
    if (!(schermo.z > 0) || !std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return;
    const dx::Vector3 mondo = camera->ScreenToWorldPoint({e.position.x, e.position.y, schermo.z});
    if (std::isfinite(mondo.x) && std::isfinite(mondo.y) && std::isfinite(mondo.z))
        target->node().SetPosition(mondo);
}

void MoverOggetto::Update() {
    if (!ruotaOrario && !ruotaAntiorario) return;
    const dx::Camera* camera = dx::Camera::main();
    if (!target || !camera) {
        avvisi_.Una("riferimenti", target ? "there is no main camera" : "target is not set");
        return;
    }
    const float passo = kVelocitaRotazione * dx::Time::deltaTime();
    dx::SceneNode& nodo = target->node();
    const dx::Vector3 avanti = camera->node().forward();
    // At 0.05 s per frame each step is 1 degree. With both flags set, the two opposite steps
    // cancel out and the target keeps its orientation.
    if (ruotaOrario) arredo::GiraAttorno(nodo, nodo.position(), avanti, -passo);
    if (ruotaAntiorario) arredo::GiraAttorno(nodo, nodo.position(), avanti, passo);
}
