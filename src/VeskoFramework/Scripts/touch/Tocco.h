#pragma once
// One tracked touch as seen by one surface (Touchable): a finger, a mouse button (only in frames with
// no finger touches) or a virtual touch injected by code.
//
// Spaces: pixel (the platform's pixels, origin bottom-left, z = 0 except a virtual touch's depth);
// screen (the surface camera's viewport, x and y each clamped to [0, 1], z copied from the pixel
// position; every distance and speed threshold is measured here); world (the last point where the
// camera ray hit the surface's own collider). Times are seconds of unscaled real time.
//
// Only the surface constructs touches; construction runs the start step at once, so enter and press
// are raised before the surface lists the touch. Each loop run the surface calls Aggiorna().
// Events of one step: enter or exit, keep, long press, begin drag, drag; at the end: swipe, release,
// then tap or double tap. `onPress`, `onEnter`, `onKeep`, `onExit` always fire; the others fire only
// when a listener is bound to them in the scene. Listeners receive this record and may end or cancel
// any touch (this one too): a touch that has ended or been cancelled raises nothing more, and ending
// or cancelling it again does nothing. The surface keeps the record alive while it is in use.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/EventSlot.h"
#include "platform/core/Reflection.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Physics.h"

class Touchable;
class IstanzaTap;
namespace dx {
class SceneObject;
class SceneNode;
class Camera;
}  // namespace dx

class Tocco : public std::enable_shared_from_this<Tocco> {
    DX_RECORD(Tocco)
  public:
    enum class TipoTocco : std::int32_t { Touch = 0, Mouse = 1, Virtuale = 2 };

    // Runs the start step (may raise enter and press). posizioneVirtualeIniziale is the pixel position
    // of a Virtuale touch and is ignored for the other kinds.
    Tocco(Touchable* owner, int id, TipoTocco tipo, dx::Vector3 posizioneVirtualeIniziale);
    Tocco(const Tocco&) = delete;
    Tocco& operator=(const Tocco&) = delete;

    int fingerId = 0;  // platform finger id; mouse buttons -1..-3; virtual touches -11..-1000
    TipoTocco tipoTocco = TipoTocco::Touch;
    Touchable* manager = nullptr;                 // the owning surface
    dx::SceneObject* oggettoTouchable = nullptr;  // the owning surface's scene object

    dx::Vector3 posizioneInizialeWorld;
    dx::Vector3 posizioneWorld;  // last hit point on the surface; (0, 0, 0) until the first hit
    dx::Vector3 deltaPosizioneWorld;
    dx::Vector3 deltaPosizioneWorldSmooth;  // mean of this step's and the previous step's delta
    dx::Vector3 deltaPosizioneWorldFramePrecedente;
    dx::Vector3 offsetToccoInizialeWorld;  // surface node's world position minus the initial world position
    dx::Vector3 posizioneWorldFramePrecedente;
    dx::RaycastHit informazioniRaycast;  // last 3D hit on the surface

    dx::Vector3 posizioneInizialeScreen;
    dx::Vector3 posizioneScreen;
    dx::Vector3 deltaPosizioneScreen;
    dx::Vector3 deltaPosizioneScreenSmooth;
    dx::Vector3 deltaPosizioneScreenFramePrecedente;
    dx::Vector3 offsetToccoInizialeScreen;  // node's viewport point (z = node world z) minus initial screen
    dx::Vector3 posizioneScreenFramePrecedente;

    dx::Vector3 posizioneInizialePixel;
    dx::Vector3 posizionePixel;
    dx::Vector3 deltaPosizionePixel;
    dx::Vector3 deltaPosizionePixelSmooth;
    dx::Vector3 deltaPosizionePixelFramePrecedente;
    dx::Vector3 offsetToccoInizialePixel;  // node's pixel point (z = node world z) minus initial pixel
    dx::Vector3 posizionePixelFramePrecedente;

    dx::Vector3 posizioneVirtuale;  // pixel position of a virtual touch (z: depth)

    bool isOnObject = false;      // lies on the surface now
    bool oggettoPremuto = false;  // pressed the surface (set once, never cleared)
    bool hasDragged = false;
    bool hasLongPressed = false;
    bool isDistrutto = false;  // the end step has run

    dx::SceneNode* transformOggetto = nullptr;  // the surface's node, taken at creation
    float tempoTocco = 0;                       // sum of the surface's frame times over all steps
    float tempoInizioTocco = 0;
    float tempoFineTocco = 0;
    float distanzaPercorsaWorld = 0;
    float distanzaPercorsaScreen = 0;
    float distanzaPercorsaPixel = 0;
    dx::Vector3 direzioneSwipeScreen;  // end minus start, not normalised; set when a swipe is recognised
    dx::Vector3 direzioneSwipeWorld;
    bool inizializziato = false;  // the start step has finished
    bool valoreIsOnObjectDaSettare = false;
    std::array<dx::RaycastHit2D, 1> hits2D{};  // result buffer of the 2D ray test

    bool isOverUI() const { return IsOverUI(); }

    Touchable* GetTouchable() const { return manager; }
    // False without a UI event system and for virtual touches.
    bool IsOverUI() const;
    dx::Vector3 GetPixelPosition() const;
    dx::Vector3 GetScreenPosition(bool usaPosizionePixelInCache) const;
    // Returns the hit point on the surface, or the current posizioneWorld when the ray misses it, is
    // hidden by another collider or the touch is over UI; updates valoreIsOnObjectDaSettare when asked.
    dx::Vector3 GetWorldPosition(bool usaPosizionePixelInCache, bool controllaSeIsOnObject);
    // With usaPosizioneWorld the point is a world point, converted to a pixel point with depth in z.
    void SetPosizioneVirtuale(dx::Vector3 posizioneVirtuale, bool usaPosizioneWorld);

    // Path length over duration; infinity or not-a-number for a touch of duration 0.
    float VelocitaMediaScreen() const { return distanzaPercorsaScreen / tempoTocco; }
    float VelocitaMediaWorld() const { return distanzaPercorsaWorld / tempoTocco; }

    void SetIsOnObjectInCache(bool valore) { valoreIsOnObjectDaSettare = valore; }
    void CheckIsOnObject() { SetIsOnObject(valoreIsOnObjectDaSettare); }
    // Raises enter on an off-to-on change (not during the start step with onPressNonChiamaOnEnter) and
    // exit on an on-to-off change, then stores the value (listeners still see the old one).
    void SetIsOnObject(bool valore);

    void ImpostaScalaEspansa();
    void ImpostaScalaIniziale();

    // End step: release rules (swipe, release, tap or double tap) for a pressed touch. The surface's
    // DistruggiTocco also removes it from the list; this does not.
    void Distruggi();
    // Cancel step: cancel only, no release, swipe or tap. Does not remove it from the list.
    void Cancella();

    // The first pending tap record of the surface nearer than sogliaDistanzaDoubleTap (x and y).
    IstanzaTap* GetIstanzaTap() const;
    bool CheckDoubleTap() const { return GetIstanzaTap() != nullptr; }

    void OnPress();
    void OnEnter();
    void OnKeep();
    void OnExit();
    void OnRelease();
    void OnBeginDrag();
    void OnDrag();
    void OnTap();
    void OnDoubleTap();
    void OnLongPress();
    void OnSwipe();
    void OnCancel();

    // The per-frame step; the surface calls it once per loop run.
    void Aggiorna();

    // True once the touch has ended or been cancelled.
    bool concluso() const { return concluso_; }

  private:
    void Inizializza();
    dx::Camera* Telecamera() const;
    dx::Vector3 PixelDaUsare(bool usaPosizionePixelInCache) const;
    dx::Vector3 WorldDaRaggio(const dx::Ray& raggio, bool controllaSeIsOnObject);
    void Solleva(dx::EventSlot<Tocco*>& slot, const char* testo, bool soloSeLegato);
    std::shared_ptr<IstanzaTap> IstanzaVicina() const;

    bool concluso_ = false;
};
