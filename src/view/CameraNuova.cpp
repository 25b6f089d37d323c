/*
 * Turns touch events into hand rotation, camera pan and zoom, and switches the projection of two
 * cameras together. A gesture's start handler raises a flag, its change handlers act only while
 * that flag is up, and the end handler clears all three flags. One-finger drags run only while no
 * flag is up, so the two kinds of input do not mix. Rotations go through GiraPerno and the zoom
 * setters through Imposta, which reject non-finite numbers before anything is written.
 */
#include "view/CameraNuova.h"

#include <cmath>

#include "VeskoFramework/Scripts/touch/Gesture.h"
#include "VeskoFramework/Scripts/touch/Tocco.h"
#include "VeskoFramework/Scripts/touch/Touchable.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "ui/Interfaccia.h"

using dx::Camera;
using dx::Vector3;
using dx::mathf::Clamp;

DX_REFLECT_BEGIN(CameraNuova, dx::Behaviour)
DX_FIELD(velocitaRotazione)
DX_FIELD(velocitaZoom)
DX_FIELD(zoomMinimo)
DX_FIELD(zoomMassimo)
DX_FIELD(zoomOrthoMinimo)
DX_FIELD(zoomOrthoMassimo)
DX_FIELD(mirrorX)
DX_FIELD(isLocked)
DX_FIELD(cameraDrag)
DX_FIELD(cameraMain)
DX_FIELD(pernoMani)
DX_FIELD(scriptIntefaccia)
DX_FIELD(isPanning)
DX_FIELD(isPinching)
DX_FIELD(isTwisting)
DX_FIELD(isInLightMode)
DX_METHOD(OnRotateStarted)
DX_METHOD(OnRotateChanged)
DX_METHOD(OnZoomStarted)
DX_METHOD(OnZoomChanged)
DX_METHOD(OnPanStarted)
DX_METHOD(OnPanChanged)
DX_METHOD(OnGestureEnd)
DX_METHOD(OnDrag)
DX_METHOD(SetOrtho)
DX_METHOD(CambiaProspettiva)
DX_METHOD(ImpostaPerspective)
DX_METHOD(ImpostaOrthographic)
DX_METHOD(Blocca)
DX_METHOD(IsOnUI)
DX_REFLECT_END()

Camera* CameraNuova::Main() {
    // May return null after logging, so callers test the result before use.
    if (!cameraMain) avvisi_.Manca("cameraMain");
    return cameraMain.get();
}

dx::SceneNode* CameraNuova::Perno() {
    if (!pernoMani) avvisi_.Manca("pernoMani");
    return pernoMani ? &pernoMani->node() : nullptr;
}

// cosa serves both as the log-once key and as the text of the message, so each kind of value needs
// its own wording.
bool CameraNuova::Finito(float v, const char* cosa) {
    if (std::isfinite(v)) return true;
    avvisi_.Una(cosa, std::string("ignored a non-finite ") + cosa);
    return false;
}

// The line of rotation passes through the pivot's own position, so the hand turns on the spot.
void CameraNuova::GiraPerno(Vector3 asse, float gradi, const char* cosa) {
    dx::SceneNode* perno = Perno();
    if (perno && !vista::Ruota(*perno, perno->position(), asse, gradi))
        avvisi_.Una(cosa, std::string("ignored a non-finite ") + cosa);
}

// ---- twist -------------------------------------------------------------------------------------

void CameraNuova::OnRotateStarted(Gesture*) {
    // A twist begun under the lock never raises the flag, so its later steps stay ignored even if
    // the lock is released halfway.
    if (isLocked) return;
    isTwisting = true;
}

void CameraNuova::OnRotateChanged(Gesture* gesture) {
    if (!gesture || !isTwisting || isLocked || isInLightMode) return;
    // The order of the next steps matters: a step of 358 is first folded to -2, whereas clamping
    // alone would make it 5, a turn the wrong way.
    if (!Finito(gesture->deltaRotazione, "twist step")) return;
    // The shortest angle first: the finger line passing +-180 reports a step of about 360.
    float theta = Clamp(dx::mathf::DeltaAngle(0, gesture->deltaRotazione), -kTwistMassimo, kTwistMassimo);
    if (mirrorX) theta = -theta;
    if (Camera* cam = Main()) GiraPerno(cam->node().forward(), theta, "twist step");
}

// ---- pinch -------------------------------------------------------------------------------------

void CameraNuova::OnZoomStarted(Gesture*) {
    if (isLocked) return;
    isPinching = true;
}

// The step is scaled by frame time, then taken off whichever size the current projection uses. The
// orthographic size gets a twentieth of it because its range is much smaller: d = 4 takes a field
// of view from 60 to 56, but a half-height from 2 to 1.8.
void CameraNuova::OnZoomChanged(Gesture* gesture) {
    if (!gesture || !isPinching || isLocked) return;
    // Fingers spreading apart give d > 0, which zooms in.
    float d = gesture->deltaDistanzaTocchiWorld * dx::Time::deltaTime() * velocitaZoom;
    if (!Finito(d, "pinch step")) return;
    Camera* cam = Main();
    if (!cam) return;
    if (cam->orthographic)
        cam->orthographicSize = Clamp(cam->orthographicSize - d / 20, zoomOrthoMinimo, zoomOrthoMassimo);
    else
        cam->fieldOfView = Clamp(cam->fieldOfView - d, zoomMinimo, zoomMassimo);
}

// ---- pan ---------------------------------------------------------------------------------------

void CameraNuova::OnPanStarted(Gesture*) {
    if (isLocked) return;
    isPanning = true;
}

void CameraNuova::OnPanChanged(Gesture* gesture) {
    if (!gesture || !isPanning || isLocked) return;
    Vector3 d = gesture->deltaPosizioneWorld;
    // One test covers the three axes, since a NaN or infinity in any of them makes the sum
    // non-finite.
    if (!Finito(d.x + d.y + d.z, "pan step")) return;
    if (mirrorX) d.x = -d.x;
    Camera* cam = Main();
    if (!cam) return;
    dx::SceneNode& nodo = cam->node();
    // The step is applied in world space, but the limit holds in the parent's space, so the
    // position is read back as local and clamped. With an unrotated, unscaled parent, a local x of
    // 4.9 moved by 0.3 ends at 5.
    nodo.SetPosition(nodo.position() - d);  // the scene follows the fingers
    Vector3 p = nodo.localPosition();
    nodo.SetLocalPosition({Clamp(p.x, -kPanMassimo, kPanMassimo), Clamp(p.y, -kPanMassimo, kPanMassimo),
                           Clamp(p.z, -kPanMassimo, kPanMassimo)});
}

// ---- end and one-finger drag -------------------------------------------------------------------

// Runs while locked too: a gesture that began before the lock must not leave its flag set, which
// would keep one-finger drags off after the unlock.
void CameraNuova::OnGestureEnd(Gesture*) {
    // Cleared before the camera is looked up, so a missing camera cannot leave a flag up and block
    // drags.
    isPanning = isPinching = isTwisting = false;
    Camera* cam = Main();
    if (!cam) return;
    if (cameraDrag)
        cameraDrag->fieldOfView = cam->fieldOfView;
    else
        avvisi_.Manca("cameraDrag");
}

void CameraNuova::OnDrag(Tocco* tocco) {
    if (!tocco || !tocco->hasDragged || IsOnUI() || isLocked || isInLightMode) return;
    // Exactly one finger may be down; two-finger movement belongs to the gesture handlers.
    if (!tocco->manager || tocco->manager->numeroTocchi() != 1) return;
    if (isPanning || isTwisting || isPinching) return;
    const float dt = dx::Time::deltaTime();
    const Vector3 w = tocco->deltaPosizioneWorld;
    // Only x and y turn the hand, so z is not checked.
    if (!Finito(w.x + w.y, "drag step") || !Finito(dt, "frame time")) return;
    Camera* cam = Main();
    if (!cam) return;
    // Bounds the turn a sudden jump can cause: with a gain of 10 and a frame of 0.02 s, a delta of
    // 0.2 counts as 0.12 and turns 0.024 degrees.
    const float ax = Clamp(w.x, -kDragMassimo, kDragMassimo);
    const float ay = Clamp(w.y, -kDragMassimo, kDragMassimo);
    float orizzontale = ax * dt * velocitaRotazione;
    if (mirrorX) orizzontale = -orizzontale;
    GiraPerno(cam->node().up(), orizzontale, "drag step");
    // Up and down is never mirrored.
    GiraPerno(cam->node().right(), dt * (-ay) * velocitaRotazione, "drag step");
}

// ---- operations --------------------------------------------------------------------------------

bool CameraNuova::Imposta(float dx::Camera::*campo, float valore, bool ancheDrag, const char* cosa) {
    // Tested before either write, so a bad value leaves both cameras as they were. True means the
    // value was accepted, even if a camera reference is missing and its write was skipped.
    if (!Finito(valore, cosa)) return false;
    if (Camera* cam = Main()) cam->*campo = valore;
    if (!ancheDrag) return true;
    if (cameraDrag)
        cameraDrag.get()->*campo = valore;
    else
        avvisi_.Manca("cameraDrag");
    return true;
}

void CameraNuova::ImpostaZoomCamera(float zoom, bool ancheDrag) {
    Imposta(&Camera::fieldOfView, zoom, ancheDrag, "field of view");
}

void CameraNuova::ImpostaZoomOrthoCamera(float zoom, bool ancheDrag) {
    Imposta(&Camera::orthographicSize, zoom, ancheDrag, "orthographic size");
}

void CameraNuova::SetOrtho(bool valore) {
    if (cameraDrag)
        cameraDrag->orthographic = valore;
    else
        avvisi_.Manca("cameraDrag");
    if (Camera* cam = Main()) cam->orthographic = valore;
}

void CameraNuova::CambiaProspettiva() {
    // The main camera's flag decides which way to switch; the drag camera's is not consulted.
    Camera* cam = Main();
    if (!cam) return;
    if (cam->orthographic)
        ImpostaPerspective();
    else
        ImpostaOrthographic();
}

void CameraNuova::ImpostaOrthographic() {
    Proiezione(true);
}

void CameraNuova::ImpostaPerspective() {
    Proiezione(false);
}

// Works out the size for the new projection from the main camera's current one, then flips the
// flag. With the default ranges a field of view of 60 lies halfway through [30, 90] and becomes
// the middle of [0.85, 3], 1.925.
void CameraNuova::Proiezione(bool ortho) {
    Camera* cam = Main();
    if (!cam) return;
    const bool fatto = ortho ? Imposta(&Camera::orthographicSize,
                                       vista::Remap(cam->fieldOfView, zoomMinimo, zoomMassimo,
                                                    zoomOrthoMinimo, zoomOrthoMassimo),
                                       true, "orthographic size")
                             : Imposta(&Camera::fieldOfView,
                                       vista::Remap(cam->orthographicSize, zoomOrthoMinimo, zoomOrthoMassimo,
                                                    zoomMinimo, zoomMassimo),
                                       true, "field of view");
    // Flipped last and only if the size was accepted; otherwise both cameras keep their present
    // projection.
    if (fatto) SetOrtho(ortho);
}

void CameraNuova::Blocca() {
    // Gesture flags are left alone: a gesture under way pauses while locked and goes on if the
    // lock is released before it ends.
    isLocked = !isLocked;
    vista::AvvisaLucchetto(scriptIntefaccia.get(), isLocked, avvisi_, "scriptIntefaccia");
}

bool CameraNuova::IsOnUI() const {
    for (const dx::Touch& t : dx::Input::touches()) {
        // Tested before the phase, so a touch that ends over a UI element still counts as on the
        // UI.
        if (vista::SuUI(t.fingerId)) return true;
        if (t.phase == dx::TouchPhase::Ended || t.phase == dx::TouchPhase::Canceled) return false;
    }
    return false;
}
