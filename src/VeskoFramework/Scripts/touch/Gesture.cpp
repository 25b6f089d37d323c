/*
 * Measures two touches against each other and turns the changes into pinch, pan and rotate events.
 * The constructor stores the starting values and raises the begin event; each Aggiorna then
 * refreshes all measurements before it raises anything, so listeners see one consistent step.
 * Recognition compares the current values with the starting ones, while changed events depend on
 * the difference from the previous step. Distruggi and Cancella set terminata_, which Aggiorna
 * tests before each further group of events. Thresholds, camera and event slots are read from the
 * owning surface.
 */
#include "VeskoFramework/Scripts/touch/Gesture.h"

#include <cmath>

#include "VeskoFramework/Scripts/touch/Tocco.h"
#include "VeskoFramework/Scripts/touch/Touchable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

using dx::Vector3;

DX_REFLECT_BEGIN(Gesture, void)
DX_FIELD(manager)
DX_FIELD(tocco_1)
DX_FIELD(tocco_2)
DX_FIELD(oggettoTouchable)
DX_FIELD(tempoGesture)
DX_FIELD(tempoInizioGesture)
DX_FIELD(tempoFineGesture)
DX_FIELD(posizioneMediaInizialeScreen)
DX_FIELD(posizioneMediaInizialeWorld)
DX_FIELD(posizioneMediaScreen)
DX_FIELD(posizioneMediaWorld)
DX_FIELD(deltaPosizioneScreen)
DX_FIELD(deltaPosizioneWorld)
DX_FIELD(distanzaTocchiInizialeScreen)
DX_FIELD(distanzaTocchiScreen)
DX_FIELD(deltaDistanzaTocchiScreen)
DX_FIELD(distanzaTocchiInizialeWorld)
DX_FIELD(distanzaTocchiWorld)
DX_FIELD(deltaDistanzaTocchiWorld)
DX_FIELD(rotazioneIniziale)
DX_FIELD(rotazione)
DX_FIELD(deltaRotazione)
DX_FIELD(hasPinched)
DX_FIELD(hasPanned)
DX_FIELD(hasRotated)
DX_METHOD(GetRotation)
DX_REFLECT_END()

namespace {
// The midpoint, found by going half the way from a to b: 0.2 and 0.6 give 0.4.
Vector3 Media(Vector3 a, Vector3 b) {
    return a + (b - a) * 0.5f;
}
}  // namespace

// Members are initialised in declaration order, so the bare pointers are read before the shared
// ones are moved from. Declaring tenuto1_ and tenuto2_ ahead of them would leave tocco_1 and
// tocco_2 null.
Gesture::Gesture(Touchable* owner, std::shared_ptr<Tocco> tocco1, std::shared_ptr<Tocco> tocco2)
    : manager(owner),
      tocco_1(tocco1.get()),
      tocco_2(tocco2.get()),
      tenuto1_(std::move(tocco1)),
      tenuto2_(std::move(tocco2)) {
    oggettoTouchable = &owner->object();
    // Raises the begin event while the constructor is still running. No shared pointer owns the
    // record yet, so a listener cannot use shared_from_this() there.
    Inizializza();
}

float Gesture::GetRotation() const {
    const dx::Camera* cam = manager->telecamera.get();
    if (!cam) return 0;
    Vector3 d = tocco_1->posizioneWorld - tocco_2->posizioneWorld;
    const float lunghezza = d.magnitude();
    // Points closer than 1e-5 have no usable direction; the zero vector avoids dividing by almost
    // nothing.
    d = lunghezza > 1e-5f ? d / lunghezza : Vector3{};
    // The axis points from the scene towards the camera.
    return Vector3::SignedAngle(d, cam->node().up(), -cam->node().forward());
}

// Each current value starts equal to its initial one, so the first step measures its deltas from
// here and the thresholds start from no change. The event comes last, when the record is filled.
void Gesture::Inizializza() {
    tempoInizioGesture = dx::Time::realtimeSinceStartup();
    distanzaTocchiInizialeScreen = distanzaTocchiScreen =
        Vector3::Distance(tocco_1->posizioneScreen, tocco_2->posizioneScreen);
    posizioneMediaScreen = posizioneMediaInizialeScreen =
        Media(tocco_1->posizioneScreen, tocco_2->posizioneScreen);
    posizioneMediaWorld = posizioneMediaInizialeWorld =
        Media(tocco_1->posizioneWorld, tocco_2->posizioneWorld);
    distanzaTocchiInizialeWorld = distanzaTocchiWorld =
        Vector3::Distance(tocco_1->posizioneWorld, tocco_2->posizioneWorld);
    rotazioneIniziale = rotazione = GetRotation();
    OnGestureBegin();
}

void Gesture::Aggiorna() {
    if (terminata_) return;
    const float dScreen = Vector3::Distance(tocco_1->posizioneScreen, tocco_2->posizioneScreen);
    // The difference is taken before the old value is overwritten: going from 0.30 to 0.35 gives
    // 0.05.
    deltaDistanzaTocchiScreen = dScreen - distanzaTocchiScreen;
    distanzaTocchiScreen = dScreen;
    const float dWorld = Vector3::Distance(tocco_1->posizioneWorld, tocco_2->posizioneWorld);
    deltaDistanzaTocchiWorld = dWorld - distanzaTocchiWorld;
    distanzaTocchiWorld = dWorld;
    const Vector3 mScreen = Media(tocco_1->posizioneScreen, tocco_2->posizioneScreen);
    deltaPosizioneScreen = mScreen - posizioneMediaScreen;
    posizioneMediaScreen = mScreen;
    const Vector3 mWorld = Media(tocco_1->posizioneWorld, tocco_2->posizioneWorld);
    deltaPosizioneWorld = mWorld - posizioneMediaWorld;
    posizioneMediaWorld = mWorld;
    const float r = GetRotation();
    // Not wrapped: going from 179 to -179 gives -358, although the line turned by only 2 degrees.
    deltaRotazione = r - rotazione;
    rotazione = r;
    tempoGesture += manager->deltaTime;

    // A listener may end the gesture (by ending a touch) from any event: nothing follows its end.
    OnGestureKeep();
    // With this option each recogniser runs only while the other two have not been recognised, so
    // the first to start holds the gesture until its end. The order below decides ties: if pinch
    // and pan cross their thresholds in the same step, only pinch begins.
    const bool unoSolo = manager->permettiSoloUnGestureAllaVolta;
    if (!terminata_ && (!unoSolo || (!hasPanned && !hasRotated))) {
        if (hasPinched) {
            // The threshold is measured from the start of the gesture, but this test looks at the
            // last step alone, so resting fingers raise nothing.
            if (deltaDistanzaTocchiScreen != 0) OnPinchChanged();
        } else if (std::fabs(distanzaTocchiScreen - distanzaTocchiInizialeScreen) >=
                   manager->sogliaDistanzaPinch) {
            hasPinched = true;
            OnPinchBegin();
        }
    }
    if (!terminata_ && (!unoSolo || (!hasPinched && !hasRotated))) {
        if (hasPanned) {
            // A squared length of 1e-10 is a midpoint movement of 1e-5.
            if (deltaPosizioneScreen.sqrMagnitude() >= 1e-10f) OnPanChanged();
        } else if (Vector3::Distance(posizioneMediaInizialeScreen, posizioneMediaScreen) >=
                       manager->sogliaDistanzaPan &&
                   std::fabs(distanzaTocchiInizialeScreen - distanzaTocchiScreen) <
                       manager->sogliaDistanzaTocchiPan) {
            hasPanned = true;
            OnPanBegin();
        }
    }
    if (!terminata_ && (!unoSolo || (!hasPinched && !hasPanned))) {
        if (hasRotated) {
            if (deltaRotazione != 0) OnRotateChanged();
        } else if (std::fabs(rotazione - rotazioneIniziale) > manager->sogliaRotazione) {
            // Set before the event, so a begin listener already reads it as true; pinch and pan do
            // the same.
            hasRotated = true;
            OnRotateBegin();
        }
    }
}

// terminata_ is set before the event, so an Aggiorna that is still running further up the call
// stack stops after its current listener returns.
void Gesture::Distruggi() {
    terminata_ = true;
    tempoFineGesture = dx::Time::realtimeSinceStartup();
    OnGestureEnd();
}

void Gesture::Cancella() {
    terminata_ = true;
    tempoFineGesture = dx::Time::realtimeSinceStartup();
    OnGestureCancel();
}

// Logs before looking at the bindings, so the debug log also shows events that nobody receives.
void Gesture::Solleva(EventoGesture& slot, const char* nome) {
    if (manager->debug_log) dx::Log::Info(nome);
    if (slot.HasBound()) slot.Invoke(this);
}

// The raisers pair a slot of the surface with its log name and change no state of the gesture
// themselves.
void Gesture::OnGestureBegin() {
    Solleva(manager->eventiGestures.onGestureBegin, "OnGestureBegin");
}
void Gesture::OnGestureKeep() {
    Solleva(manager->eventiGestures.onGestureKeep, "OnGestureKeep");
}
void Gesture::OnPinchBegin() {
    Solleva(manager->eventiGestures.onPinchBegin, "OnPinchBegin");
}
void Gesture::OnPinchChanged() {
    Solleva(manager->eventiGestures.onPinchChanged, "OnPinchChanged");
}
void Gesture::OnPanBegin() {
    Solleva(manager->eventiGestures.onPanBegin, "OnPanBegin");
}
void Gesture::OnPanChanged() {
    Solleva(manager->eventiGestures.onPanChanged, "OnPanChanged");
}
void Gesture::OnRotateBegin() {
    Solleva(manager->eventiGestures.onRotateBegin, "OnRotateBegin");
}
void Gesture::OnRotateChanged() {
    Solleva(manager->eventiGestures.onRotateChanged, "OnRotateChanged");
}
// Through Distruggi, listeners find terminata() true and the end time already written.
void Gesture::OnGestureEnd() {
    Solleva(manager->eventiGestures.onGestureEnd, "OnGestureEnd");
}
// Cancella raises this in place of the end event, so a cancelled gesture does not report a normal
// end.
void Gesture::OnGestureCancel() {
    Solleva(manager->eventiGestures.onGestureCancel, "OnGestureCancel");
}
