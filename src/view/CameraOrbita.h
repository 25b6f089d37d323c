#pragma once
// CameraOrbita: turns a pivot node in its own axes from a touch surface's drags and, after release,
// keeps turning for a moment with an eased inertia tween.
//
//   surface->eventiTocco.onPress.Bind(orbita, "OnPress");
//   surface->eventiTocco.onDrag.Bind(orbita, "OnDrag");
//   surface->eventiTocco.onRelease.Bind(orbita, "OnRelease");
//
// A drag step v (the touch's screen delta, viewport units) turns `pernoCamera` by (-v.y, v.x, 0) x
// velocitaRotazione x frame time x modificatore degrees in its own axes, each component of v first
// clamped to +-velocitaMassima when limitaVelocita. Frame time is the unscaled one when
// timeIndipendent. On release the last drag step eases to (0, 0) over durataInerzia seconds along
// curvaInerzia, turning the pivot at every tween step; a new press stops it at once.
// With intercettabileDagliOggetti, only drags of a touch that pressed this surface count.
//
// Bad input: a non-finite step is ignored (logged once); the pivot never takes a NaN. The inertia
// tween is stopped when this behaviour is disabled or destroyed.
#include "VeskoFramework/Scripts/tween/Tween.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"
#include "view/Vista.h"

class Tocco;

class CameraOrbita : public dx::Behaviour {
    DX_REFLECTED(CameraOrbita)
  public:
    // ---- settings ----
    dx::Ref<dx::SceneObject> pernoCamera;  // node: the pivot turned
    float velocitaRotazione = 1;
    bool limitaVelocita = true;
    float velocitaMassima = 0.05f;           // largest drag step used, screen units
    bool intercettabileDagliOggetti = true;  // a drag counts only when its touch pressed this surface
    bool invertito = false;                  // reverse both directions
    bool timeIndipendent = true;             // unscaled frame time
    bool inerzia = true;
    float durataInerzia = 0.1f;  // seconds
    // Ease in and out through (0, 0) and (1, 1), flat at both ends.
    dx::AnimationCurve curvaInerzia{dx::Keyframe(0, 0, 0, 0), dx::Keyframe(1, 1, 0, 0)};

    // ---- handlers (bound to the touch surface's onPress, onDrag and onRelease) ----
    void OnPress(Tocco* tocco);
    void OnDrag(Tocco* tocco);
    void OnRelease(Tocco* tocco);
    // Turns the pivot by one drag step (screen units).
    void Ruota(dx::Vector2 v);

    // The running inertia tween, or nullptr.
    const Tween::Ptr& tweenAttivo() const { return tweenInerzia; }

    void OnDisable() override;
    void OnDestroy() override;

  private:
    void FermaInerzia();

    float modificatore = 10000;
    float deltaTime = 0;  // the frame time used last
    bool colliderTouchableToccato = false;
    Tween::Ptr tweenInerzia;
    vista::Avvisi avvisi_{"CameraOrbita"};
};
