#pragma once
// CameraNuova: the gesture-driven orbit controller of the main scene.
//
//   surface->eventiGestures.onRotateBegin.Bind(cameraNuova, "OnRotateStarted");
//   surface->eventiGestures.onRotateChanged.Bind(cameraNuova, "OnRotateChanged");
//   surface->eventiGestures.onPinchBegin.Bind(cameraNuova, "OnZoomStarted");     // and onPinchChanged
//   surface->eventiGestures.onPanBegin.Bind(cameraNuova, "OnPanStarted");        // and onPanChanged
//   surface->eventiGestures.onGestureEnd.Bind(cameraNuova, "OnGestureEnd");
//   surface->eventiTocco.onDrag.Bind(cameraNuova, "OnDrag");
//
// The camera never orbits: a one-finger drag and a two-finger twist turn the hand's pivot
// (`pernoMani`) about lines through the pivot's own position along the main camera's up, right and
// forward directions; a pan moves the main camera (local position kept in [-5, 5] per axis); a pinch
// changes its field of view (perspective, [zoomMinimo, zoomMassimo] degrees) or orthographic
// half-height ([zoomOrthoMinimo, zoomOrthoMassimo]). The drag camera follows the main camera's
// projection: its field of view when a gesture ends, both sizes on a projection switch.
//
// No per-frame work: everything happens in the handlers and the public operations. While `isLocked`
// every handler returns at once, except that OnGestureEnd still clears the gesture flags (a gesture
// begun before the lock would otherwise keep drags off after the unlock); the public operations
// still work. While `isInLightMode` drags and twists do nothing (pinch and pan still work).
// `mirrorX` reverses the horizontal drag, the twist and the pan's x.
//
// ImpostaZoomCamera / ImpostaZoomOrthoCamera take two arguments, so they are reached from C++ only
// (reflected operations take at most one).
//
// Bad input: a twist step is taken as the shortest angle (a finger line crossing +-180 reports a
// jump of about 360) and then clamped to [-5, 5] degrees; drag world deltas are clamped to +-0.12 per
// axis; a non-finite delta or frame time is ignored (logged once), so the pivot and the cameras never
// take a NaN. A missing reference is logged once and the step that needs it is skipped.
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"
#include "view/Vista.h"

class Gesture;
class Tocco;
class Interfaccia;
namespace dx {
class Camera;
class SceneNode;
}  // namespace dx

class CameraNuova : public dx::Behaviour {
    DX_REFLECTED(CameraNuova)
  public:
    static constexpr float kTwistMassimo = 5;     // degrees per gesture step
    static constexpr float kDragMassimo = 0.12f;  // world units per touch step, per axis
    static constexpr float kPanMassimo = 5;       // |local position| of the main camera, per axis

    // ---- settings ----
    float velocitaRotazione = 10;  // drag rotation gain
    float velocitaZoom = 100;      // pinch zoom gain
    float zoomMinimo = 30;         // field of view, degrees
    float zoomMassimo = 90;
    float zoomOrthoMinimo = 0.85f;  // orthographic half-height
    float zoomOrthoMassimo = 3;
    bool mirrorX = false;  // written by the appearance settings with the mirror view's flag
    bool isLocked = false;
    dx::Ref<dx::Camera> cameraDrag;         // kept at the main camera's projection
    dx::Ref<dx::Camera> cameraMain;         // pans move its node; pinches change its projection
    dx::Ref<dx::SceneObject> pernoMani;     // node: the hand's pivot, turned by drags and twists
    dx::Ref<Interfaccia> scriptIntefaccia;  // the menu shell, told when the lock changes

    // ---- run-time state ----
    bool isPanning = false;      // from OnPanStarted to OnGestureEnd
    bool isPinching = false;     // from OnZoomStarted to OnGestureEnd
    bool isTwisting = false;     // from OnRotateStarted to OnGestureEnd
    bool isInLightMode = false;  // the lights menu is open; written by the lights controller

    // ---- gesture and touch handlers (bound to the touch surface's slots) ----
    void OnRotateStarted(Gesture* gesture);
    void OnRotateChanged(Gesture* gesture);
    void OnZoomStarted(Gesture* gesture);
    void OnZoomChanged(Gesture* gesture);
    void OnPanStarted(Gesture* gesture);
    void OnPanChanged(Gesture* gesture);
    void OnGestureEnd(Gesture* gesture);
    void OnDrag(Tocco* tocco);

    // ---- operations ----
    // Field of view (degrees) / orthographic half-height of the main camera, and of the drag camera
    // too when ancheDrag. Not clamped.
    void ImpostaZoomCamera(float zoom, bool ancheDrag);
    void ImpostaZoomOrthoCamera(float zoom, bool ancheDrag);
    // Orthographic flag of the drag camera, then of the main camera; sizes untouched.
    void SetOrtho(bool valore);
    void CambiaProspettiva();
    // Projection switches that keep the apparent zoom: the field-of-view range maps linearly (not
    // clamped) onto the half-height range and back.
    void ImpostaPerspective();
    void ImpostaOrthographic();
    // Flips the lock and tells the menu shell.
    void Blocca();
    // Whether a UI element lies under a current touch; the walk stops, false, at the first touch that
    // has ended or been cancelled.
    bool IsOnUI() const;

  private:
    dx::Camera* Main();
    dx::SceneNode* Perno();
    // False (logged once per kind) for a non-finite value.
    bool Finito(float v, const char* cosa);
    void GiraPerno(dx::Vector3 asse, float gradi, const char* cosa);
    // Sets a projection size on the main camera (and the drag camera); false for a non-finite value.
    bool Imposta(float dx::Camera::*campo, float valore, bool ancheDrag, const char* cosa);
    // The projection switch with the zoom ranges mapped onto each other.
    void Proiezione(bool ortho);

    vista::Avvisi avvisi_{"CameraNuova"};
};
