#pragma once
// A touch surface: a behaviour on a scene object with a collider (3D, or 2D when the object carries a
// 2D collider). It turns the platform's fingers (or the mouse buttons in frames with no fingers) and
// touches injected by code into `Tocco` records, and two tracked touches into a `Gesture`, and raises
// their events through `eventiTocco` and `eventiGestures` to listeners bound in the scene.
//
//   auto* surface = object->AddComponent<Touchable>();
//   surface->eventiGestures.onRotateChanged.Bind(camera, "OnRotateChanged");  // OnRotateChanged(Gesture*)
//   surface->eventiTocco.onDrag.Bind(camera, "OnDrag");                       // OnDrag(Tocco*)
//
// Surfaces are independent: every enabled surface tracks every finger that goes down anywhere on the
// screen, within its limits, and each touch decides by a ray cast from `telecamera` whether it lies on
// this surface (another collider in front on `layerMask`, or a UI element unless canPassThroughUI,
// hides it). Two fingers anywhere make a gesture. A finger refused by the limits is never tracked.
// Disabling the surface cancels every touch (gesture end as soon as fewer than two remain), then
// raises gesture cancel with the last gesture created, then drops the tap records.
//
// The surface owns its records; listeners get raw pointers that stay valid for as long as the record
// is listed (and through the call that drops it). Main thread only; the loop allocates nothing apart
// from debug log lines and the creation of touches, gestures and tap records.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "VeskoFramework/Scripts/touch/EventiGesture.h"
#include "VeskoFramework/Scripts/touch/EventiTocco.h"
#include "VeskoFramework/Scripts/touch/Gesture.h"
#include "VeskoFramework/Scripts/touch/IstanzaTap.h"
#include "VeskoFramework/Scripts/touch/Tocco.h"
#include "platform/scene/Behaviour.h"

namespace dx {
class Camera;
class EventSystem;
}  // namespace dx

class Touchable : public dx::Behaviour {
    DX_REFLECTED(Touchable)
  public:
    Touchable();
    ~Touchable() override;

    // ---- settings (a scene may set any of them) ----
    bool inspector_bottone_1061 = false;               // editor-only, no effect
    dx::Ref<dx::Camera> telecamera;                    // filled with the main camera at start when unset
    std::uint32_t layerMask;                           // layers the touches' rays may hit
    float lunghezzaRaycast = 100;                      // world units
    int tocchiMassimiConsentiti = 2;                   // most touches tracked at once
    int tocchiMassimiConsentitiSuQuestoTouchable = 2;  // refuse new touches while this many lie on it
    bool espandiAlTocco = false;  // scale feedback: scalaEspansa on press, back on release/cancel
    bool riduciOnExit = false;
    bool espandiOnEnter = false;
    dx::Vector3 scalaEspansa{1, 1, 1};
    bool onEnterContaComePremuto = false;
    bool onPressNonChiamaOnEnter = false;
    bool canPassThroughUI = false;
    bool runOnFixedStep = false;              // run the loop in the fixed steps instead of each frame
    bool permettiSoloTocchiVirtuali = false;  // ignore fingers and mouse
    float sogliaDistanzaDrag = 0.01f;         // screen units, strictly beyond
    float sogliaTempoTap = 0.26f;             // seconds, strictly below
    float sogliaTempoLongPress = 0.5f;        // seconds, at or beyond
    float sogliaTempoSwipe = 0.3f;
    float sogliaDistanzaSwipe = 0.03f;
    float sogliaVelocitaSwipe = 0.2f;   // screen units per second
    float sogliaTempoDoubleTap = 0.5f;  // lifetime of a tap record
    float sogliaDistanzaDoubleTap = 0.03f;
    bool permettiSoloUnGestureAllaVolta = false;
    float sogliaDistanzaPinch = 0.03f;
    float sogliaDistanzaPan = 0.02f;
    float sogliaDistanzaTocchiPan = 1;
    float sogliaRotazione = 4;  // degrees
    bool debug_log = false;
    float debug_grandezzaGizmo = 0.1f;  // editor-only, no effect

    // ---- state ----
    std::vector<std::shared_ptr<Tocco>> listaTocchi;           // tracked touches, in creation order
    std::vector<std::shared_ptr<Gesture>> listaGestures;       // the running gesture (never more than one)
    std::vector<std::shared_ptr<IstanzaTap>> listaIstanzeTap;  // pending tap records
    std::shared_ptr<Gesture> gestureAttiva;  // the last gesture created, also after it has ended
    EventiTocco eventiTocco;
    EventiGesture eventiGestures;
    float deltaTime = 0;               // unscaled frame time of the current loop run
    dx::SceneNode* myTrans = nullptr;  // own node; filled at start when unset
    bool is2dCollider = false;
    dx::Ref<dx::EventSystem> eventSystem;  // for the over-UI test; filled at start when unset
    dx::Vector3 scalaIniziale;             // the node's local scale at start

    // Tracked touches that lie on the surface (not the list length).
    int numeroTocchi() const;
    int numeroGestures() const { return int(listaGestures.size()); }

    void PrendiReference();
    void PrendiMainCamera();
    // Returns the new touch, or nullptr when a limit refuses it (or the surface is disabled).
    Tocco* CreaTocco(int fingerId, Tocco::TipoTocco tipoTocco, dx::Vector3 posizioneVirtualeIniziale = {});
    // A virtual touch at a pixel point (with usaPosizioneWorld: at a world point). It never ends by
    // itself: move it with Tocco::SetPosizioneVirtuale, end it with DistruggiTocco or CancellaTocco.
    Tocco* CreaToccoVirtuale(dx::Vector3 posizioneVirtualePixelIniziale, bool usaPosizioneWorld);
    int TrovaFingerIdPerToccoVirtuale() const;  // first free id of -11..-1000, else -1000
    Tocco* TrovaToccoConFingerId(int fingerId) const;
    // End (release rules apply) or cancel one or all touches; nullptr does nothing. Ending the second
    // to last touch ends the gesture.
    void DistruggiTocco(Tocco* tocco);
    void DistruggiTuttiTocchi();
    void CancellaTocco(Tocco* tocco);
    void CancellaTuttiTocchi();
    void CreaGesture(Tocco* tocco_1, Tocco* tocco_2);
    void DistruggiGesture();
    void CancellaGesture();
    void UpdateLoop();
    void AggiornaTocchi();
    bool CheckMouseInput() const;

    // Appends a copy of `tap` and returns the stored record.
    IstanzaTap* CreaIstanzaTap(const IstanzaTap& tap);
    // Removes the stored record `tap`; a record that is not in the list changes nothing.
    void DistruggiIstanzaTap(const IstanzaTap* tap);
    void DebugPrint(std::string_view mess) const;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    void LeggiInput();
    std::shared_ptr<Tocco> Tenuto(const Tocco* tocco) const;
    void Rimuovi(const Tocco* tocco);

    int ultimoFrameInput_ = -1;  // frame whose raw input the loop has read
    bool avvisatoTelecamera_ = false;
};
