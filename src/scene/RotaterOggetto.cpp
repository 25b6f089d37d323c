/*
 * Turns a scene object by dragging a knob. OnDrag projects the target's world position to the
 * screen, measures the pointer's angle about that point, sets the image to it and turns the target
 * by the difference from angoloVecchio. That field carries the state from one event to the next,
 * so it is written last, after the difference has been used.
 */
#include "scene/RotaterOggetto.h"

#include <cmath>

#include "platform/render/Camera.h"

DX_REFLECT_BEGIN(RotaterOggetto, dx::Behaviour)
DX_FIELD(target)
DX_FIELD(immagineCheRuota)
DX_FIELD(telecamera)
DX_FIELD(angoloVecchio)
DX_REFLECT_END()

namespace {

// Degrees in [0, 360) from screen-up to `d`, counterclockwise; 0 for a zero vector.
float Angolo(dx::Vector2 d) {
    // The dot product gives only 0 to 180, so the sign of the cross product picks the side.
    // Pointer at (-1, 0): cross 1, angle 90. At (1, 0): cross -1, so 90 becomes 270.
    const dx::Vector2 su{0, 1};
    const float radice = std::sqrt(su.sqrMagnitude() * d.sqrMagnitude());
    float a = 0;
    // Below this length the division is skipped and the angle stays 0. The clamp keeps rounding
    // from pushing the acos argument past 1.
    if (!(radice < 1e-15f))
        a = std::acos(dx::mathf::Clamp(dx::Vector2::Dot(su, d) / radice, -1, 1)) * 57.29578f;
    if (su.x * d.y - su.y * d.x < 0) a = 360 - a;
    return a;
}

}  // namespace

void RotaterOggetto::Start() {
    telecamera = dx::Camera::main();
}

void RotaterOggetto::OnDrag(dx::PointerEvent& e) {
    // A scene that marks its main camera after this knob started still gets it.
    if (!telecamera) telecamera = dx::Camera::main();
    if (!target || !telecamera) {
        avvisi_.Una("riferimenti", target ? "there is no camera" : "target is not set");
        return;
    }
    const dx::Vector3 centro = telecamera->WorldToScreenPoint(target->node().position());
    const dx::Vector2 d{e.position.x - centro.x, e.position.y - centro.y};
    // Leaving here keeps angoloVecchio unchanged, so one unusable point does not spoil later
    // turns.
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    const float a = Angolo(d);
    if (immagineCheRuota)
        immagineCheRuota->node().SetEulerAngles({0, 0, a});
    else
        avvisi_.Manca("immagineCheRuota");
    dx::SceneNode& nodo = target->node();
    // Crossing the top needs no special case: from 350 to 10 the difference is -340, which ends in
    // the same orientation as +20.
    arredo::GiraAttorno(nodo, nodo.position(), telecamera->node().forward(), a - angoloVecchio);
    angoloVecchio = a;
}
