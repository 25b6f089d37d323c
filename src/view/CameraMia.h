#pragma once
// CameraMia: a camera controller that reads the platform's touches itself every frame.
//
// One finger turns the hand's pivot (`pernoMani`) about lines through `perno` along the camera's up
// and right directions, once it has travelled more than `tresholdRotazione` pixels; `damping` is the
// gain in degrees per inch of travel. Two fingers either pinch (zoom) or pan (move the camera in its
// local x and y), decided once each time the second finger goes down: a change of finger distance of
// more than `sogliaPinch` inches makes it a pinch; otherwise a midpoint travel of more than `sogliaPan`
// inches makes it a pan. The zoom is one number, `distanza`, kept in [20, 130]: the field of view in
// degrees, or 40 x the orthographic half-height; the built-in poses write it.
//
// Inches become pixels with the screen density read at start; when the platform reports none, the
// density is vista::kDensitaPredefinita (160 dpi). Touch delta times of 0 count as 0.01 s.
//
// It writes the camera's projection and placement every frame: another controller enabled on the
// same camera or pivot fights it. While `lucchetto` is set it does nothing at all.
//
// Bad input: a non-finite turn or pan step is ignored (logged once); a non-finite `distanza` (written
// from outside) goes back to the value it had at start. A cancelled finger ends a two-finger movement
// like a lifted one.
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"
#include "view/Vista.h"

class CameraFlip;
class Interfaccia;
namespace dx {
class Camera;
struct Touch;
}  // namespace dx

class CameraMia : public dx::Behaviour {
    DX_REFLECTED(CameraMia)
  public:
    static constexpr float kDistanzaMinima = 20;
    static constexpr float kDistanzaMassima = 130;
    static constexpr float kPanMassimo = 2.5f;         // |panning| per axis, checked before each step
    static constexpr float kDeltaTempoMinimo = 0.01f;  // stands in for a touch delta time of 0
    static constexpr dx::Vector3 kPosizioneReset{0, -0.27f, -2.94f};  // camera local position

    // ---- settings ----
    float damping = 100;  // degrees per inch of finger travel (the scene sets its own)
    bool lucchetto = false;
    dx::Ref<dx::Camera> telecamera;      // the camera driven
    dx::Ref<CameraFlip> cameraFlip;      // the mirror view, read for its mirrorX
    dx::Ref<dx::SceneObject> perno;      // node: centre of the hand rotation
    dx::Ref<dx::SceneObject> pernoMani;  // node: the hand's pivot, turned by drags
    float distanza = 60;                 // zoom: field of view, or 40 x orthographic half-height
    float sogliaPinch = 5;               // inches until Start, then pixels
    float sogliaPan = 1;                 // inches until Start, then pixels
    float sensibilitaZoom = 0.5f;        // zoom per inch of change in finger distance
    float sensibilitaPanning = 0.5f;     // camera offset per inch of finger travel
    dx::Vector2 panning;                 // the camera's local x and y offset
    dx::Ref<Interfaccia> interf;         // the menu shell, told when the lock changes
    float tresholdRotazione = 5;         // pixels a single finger travels before it turns the hand

    // ---- run-time state ----
    float dpi = 0;  // screen density read at start
    bool toccaUI = false;
    dx::Vector2 posToccoIniziale;  // pixels
    bool canRotate = false;
    bool canPinch = false;
    bool canPan = false;
    bool toccoIniziato = false;  // a second finger went down and the pinch-or-pan choice is pending
    int numTocchi = 0;
    float distanzaPinchIniziale = 0;  // pixels
    float distanzaPinch = 0;          // pixels
    dx::Vector2 posToccoMediaIniziale;
    dx::Vector2 posToccoMedia;
    float distanzaIniziale = 0;                  // distanza when the pinch was recognised
    float distanzaPinchSenzaSogliaIniziale = 0;  // finger distance (pixels) when it was recognised
    float distanzaReset = 0;                     // distanza at start

    // ---- operations ----
    void Blocca();
    // Pivot upright, camera back at kPosizioneReset (and the pan offset with it, so the next pan goes
    // on from there), distanza back to its value at start.
    void ResetCamera();
    // Flips the camera's orthographic flag; the size follows from distanza in the next frame.
    void CambiaProspettiva();

    void Start() override;
    void Update() override;

  private:
    void UnDito(const dx::Touch& t, float dt);
    void DueDita(const dx::Touch& t0, const dx::Touch& t1, float dt);
    void ApplicaDistanza();
    void GiraPerno(dx::Vector3 asse, float gradi);

    vista::Avvisi avvisi_{"CameraMia"};
};
