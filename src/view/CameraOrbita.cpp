/*
 * Rotates a pivot from drag steps and lets the motion fade out after release. Drags and the
 * inertia tween both feed Ruota, so speed limit, inversion and frame time apply to both alike. A
 * press arms the surface and stops running inertia; a release disarms it and may start a new
 * tween.
 */
#include "view/CameraOrbita.h"

#include <cmath>

#include "VeskoFramework/Scripts/touch/Tocco.h"
#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

using dx::Vector2;
using dx::mathf::Clamp;

DX_REFLECT_BEGIN(CameraOrbita, dx::Behaviour)
DX_FIELD(pernoCamera)
DX_FIELD(velocitaRotazione)
DX_FIELD(limitaVelocita)
DX_FIELD(velocitaMassima)
DX_FIELD(intercettabileDagliOggetti)
DX_FIELD(invertito)
DX_FIELD(timeIndipendent)
DX_FIELD(inerzia)
DX_FIELD(durataInerzia)
DX_FIELD(modificatore)
DX_FIELD(deltaTime)
DX_FIELD(colliderTouchableToccato)
DX_METHOD(OnPress)
DX_METHOD(OnDrag)
DX_METHOD(OnRelease)
DX_METHOD(Ruota)
DX_REFLECT_END()

void CameraOrbita::OnPress(Tocco*) {
    if (intercettabileDagliOggetti) colliderTouchableToccato = true;
    FermaInerzia();
}

void CameraOrbita::OnDrag(Tocco* tocco) {
    if (!tocco) return;
    if (!intercettabileDagliOggetti || colliderTouchableToccato)
        Ruota({tocco->deltaPosizioneScreen.x, tocco->deltaPosizioneScreen.y});
}

// Example with the defaults: v = (0.1, 0) is clamped to 0.05, and a frame of 0.02 s gives 0.05 x 1
// x 0.02 x 10000 = 10 degrees about the pivot's y axis.
void CameraOrbita::Ruota(Vector2 v) {
    const float dt = timeIndipendent ? dx::Time::unscaledDeltaTime() : dx::Time::deltaTime();
    deltaTime = dt;
    if (invertito) v = -v;
    if (limitaVelocita)
        v = {Clamp(v.x, -velocitaMassima, velocitaMassima), Clamp(v.y, -velocitaMassima, velocitaMassima)};
    const dx::Vector3 angoli{velocitaRotazione * (-v.y) * dt * modificatore,
                             v.x * velocitaRotazione * dt * modificatore, 0};
    if (!std::isfinite(angoli.x) || !std::isfinite(angoli.y)) {
        avvisi_.Una("nan", "ignored a non-finite drag step");
        return;
    }
    if (!pernoCamera) return avvisi_.Manca("pernoCamera");
    pernoCamera->node().Rotate(angoli, dx::Space::Self);
}

void CameraOrbita::OnRelease(Tocco* tocco) {
    if (!tocco) return;
    if (intercettabileDagliOggetti) {
        if (!colliderTouchableToccato) return;
        // Disarmed even when inertia is off, so the next touch has to press this surface itself
        // before its drags count.
        colliderTouchableToccato = false;
    }
    if (!inerzia) return;
    // Any earlier tween must go before its handle is overwritten, or it would keep turning the
    // pivot with no way to cancel it from here.
    FermaInerzia();
    // The tween may outlive this behaviour (it lives on the object), so it reaches it through a handle.
    dx::Ref<CameraOrbita> self(this);
    // The raw step goes in, because Ruota inverts and clamps at every tween step; inverting here
    // as well would cancel out.
    const Vector2 da{tocco->deltaPosizioneScreen.x, tocco->deltaPosizioneScreen.y};
    tweenInerzia = VeskoTween::Valore(&object(), da, Vector2::zero(), durataInerzia)
                       ->SetCurvaAnimazione(curvaInerzia)
                       ->SetOnUpdate([self](Vector2 v) {
                           if (self) self->Ruota(v);
                       });
}

void CameraOrbita::FermaInerzia() {
    // Without a scheduler nothing runs; asking would create one (also while the scene is going away).
    if (tweenInerzia && VeskoTween::IsCreato() && VeskoTween::IsTweening(tweenInerzia))
        VeskoTween::Cancella(tweenInerzia);
    // Dropping the handle makes repeated calls harmless, as when disabling is followed by
    // destruction.
    tweenInerzia.reset();
}

void CameraOrbita::OnDisable() {
    FermaInerzia();
}

void CameraOrbita::OnDestroy() {
    FermaInerzia();
}
