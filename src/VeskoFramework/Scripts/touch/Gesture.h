#pragma once
// The two-finger record of one surface (Touchable). The surface creates it when its list reaches two
// touches (construction runs the start step, which raises gesture begin), steps it after both touches
// in each loop run, and ends it when fewer than two touches remain. Each step it measures the distance
// between the two touches, their midpoint and the angle of the line through them (screen and world
// space, see Tocco.h) and recognises pinch (the distance changes), pan (the midpoint moves) and rotate
// (the angle turns): a begin event in the step a threshold is crossed, changed events from the next
// step on. Every slot fires only when a listener is bound to it in the scene; listeners receive this
// record. Angles are degrees; deltaRotazione is the plain difference of two angles in [-180, 180] and
// jumps by about 360 when the line passes the +-180 point, so listeners bound it themselves.
#include <memory>

#include "platform/core/EventSlot.h"
#include "platform/core/Reflection.h"
#include "platform/math/Vector3.h"

class Touchable;
class Tocco;
namespace dx {
class SceneObject;
}

class Gesture : public std::enable_shared_from_this<Gesture> {
    DX_RECORD(Gesture)
  public:
    // Runs the start step. The gesture keeps both touches alive for as long as it lives.
    Gesture(Touchable* owner, std::shared_ptr<Tocco> tocco1, std::shared_ptr<Tocco> tocco2);
    Gesture(const Gesture&) = delete;
    Gesture& operator=(const Gesture&) = delete;

    Touchable* manager = nullptr;
    Tocco* tocco_1 = nullptr;  // the older touch
    Tocco* tocco_2 = nullptr;
    dx::SceneObject* oggettoTouchable = nullptr;
    float tempoGesture = 0;  // sum of the surface's frame times over all steps
    float tempoInizioGesture = 0;
    float tempoFineGesture = 0;
    dx::Vector3 posizioneMediaInizialeScreen;
    dx::Vector3 posizioneMediaInizialeWorld;
    dx::Vector3 posizioneMediaScreen;
    dx::Vector3 posizioneMediaWorld;
    dx::Vector3 deltaPosizioneScreen;  // change of the screen midpoint in the last step
    dx::Vector3 deltaPosizioneWorld;   // change of the world midpoint in the last step
    float distanzaTocchiInizialeScreen = 0;
    float distanzaTocchiScreen = 0;
    float deltaDistanzaTocchiScreen = 0;  // positive when the fingers spread
    float distanzaTocchiInizialeWorld = 0;
    float distanzaTocchiWorld = 0;
    float deltaDistanzaTocchiWorld = 0;
    float rotazioneIniziale = 0;
    float rotazione = 0;  // angle of the finger line, [-180, 180]
    float deltaRotazione = 0;
    bool hasPinched = false;
    bool hasPanned = false;
    bool hasRotated = false;

    Touchable* GetTouchable() const { return manager; }
    // Signed angle between the world finger line (tocco_1 minus tocco_2) and the camera's up vector,
    // positive counterclockwise on the camera's picture; 0 for touches at the same world point.
    float GetRotation() const;

    // The per-frame step; the surface calls it once per loop run while the gesture is active. An ended
    // or cancelled gesture is never stepped again.
    void Aggiorna();
    bool terminata() const { return terminata_; }
    // Set tempoFineGesture and raise end or cancel; the surface's own operations also drop the record.
    void Distruggi();
    void Cancella();

    void OnGestureBegin();
    void OnGestureKeep();
    void OnPinchBegin();
    void OnPinchChanged();
    void OnPanBegin();
    void OnPanChanged();
    void OnRotateBegin();
    void OnRotateChanged();
    void OnGestureEnd();
    void OnGestureCancel();

  private:
    void Inizializza();
    void Solleva(dx::EventSlot<Gesture*>& slot, const char* nome);

    std::shared_ptr<Tocco> tenuto1_, tenuto2_;
    bool terminata_ = false;  // ended or cancelled: never stepped again
};
