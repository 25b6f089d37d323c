/*
 * Follows one finger, mouse pointer or virtual pointer over a surface and turns its movement into
 * events. Each step reads the pixel position, derives the world and screen points from it through
 * the camera, then raises enter or exit, keep, long press and drag in that order. The ray cast
 * leaves its verdict in valoreIsOnObjectDaSettare, which SetIsOnObject compares with isOnObject.
 * Distruggi sorts the ending into swipe, release, tap or double tap, while Cancella raises only
 * cancel. Both set concluso_ first, and the step tests it after raising events, since listeners
 * may end the touch.
 */
#include "VeskoFramework/Scripts/touch/Tocco.h"

#include <string>

#include "VeskoFramework/Scripts/touch/Touchable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

using dx::Vector2;
using dx::Vector3;

DX_REFLECT_BEGIN(Tocco, void)
dx::RegisterEnum<Tocco::TipoTocco>("TipoTocco", {{"Touch", 0}, {"Mouse", 1}, {"Virtuale", 2}});
DX_FIELD(fingerId)
DX_FIELD(tipoTocco)
DX_FIELD(manager)
DX_FIELD(oggettoTouchable)
DX_FIELD(posizioneInizialeWorld)
DX_FIELD(posizioneWorld)
DX_FIELD(deltaPosizioneWorld)
DX_FIELD(deltaPosizioneWorldSmooth)
DX_FIELD(deltaPosizioneWorldFramePrecedente)
DX_FIELD(offsetToccoInizialeWorld)
DX_FIELD(posizioneWorldFramePrecedente)
DX_FIELD(posizioneInizialeScreen)
DX_FIELD(posizioneScreen)
DX_FIELD(deltaPosizioneScreen)
DX_FIELD(deltaPosizioneScreenSmooth)
DX_FIELD(deltaPosizioneScreenFramePrecedente)
DX_FIELD(offsetToccoInizialeScreen)
DX_FIELD(posizioneScreenFramePrecedente)
DX_FIELD(posizioneInizialePixel)
DX_FIELD(posizionePixel)
DX_FIELD(deltaPosizionePixel)
DX_FIELD(deltaPosizionePixelSmooth)
DX_FIELD(deltaPosizionePixelFramePrecedente)
DX_FIELD(offsetToccoInizialePixel)
DX_FIELD(posizionePixelFramePrecedente)
DX_FIELD(posizioneVirtuale)
DX_FIELD(isOnObject)
DX_FIELD(oggettoPremuto)
DX_FIELD(hasDragged)
DX_FIELD(hasLongPressed)
DX_FIELD(isDistrutto)
DX_FIELD(tempoTocco)
DX_FIELD(tempoInizioTocco)
DX_FIELD(tempoFineTocco)
DX_FIELD(distanzaPercorsaWorld)
DX_FIELD(distanzaPercorsaScreen)
DX_FIELD(distanzaPercorsaPixel)
DX_FIELD(direzioneSwipeScreen)
DX_FIELD(direzioneSwipeWorld)
DX_FIELD(inizializziato)
DX_FIELD(valoreIsOnObjectDaSettare)
DX_METHOD(GetPixelPosition)
DX_METHOD(IsOverUI)
DX_METHOD(VelocitaMediaScreen)
DX_METHOD(VelocitaMediaWorld)
DX_METHOD(CheckDoubleTap)
DX_REFLECT_END()

namespace {

// The five assignments and the path sum shared by the pixel, world and screen fields of a step.
struct Spazio {
    // References to one touch's own fields, bound for a single Avanza call. Five share a type, so
    // the initialisers must follow this order: a swapped pair would still compile.
    Vector3& posizione;
    Vector3& delta;
    Vector3& deltaSmooth;
    Vector3& deltaPrecedente;
    Vector3& posizionePrecedente;
    float& distanzaPercorsa;

    // Every field is read before any is written: the references may alias as far as the compiler
    // knows, so interleaved reads would reload vectors just stored in halves, which stalls.
    void Avanza(Vector3 nuova) const {
        const Vector3 vecchia = posizione;
        const Vector3 deltaVecchio = delta;
        const Vector3 d = nuova - vecchia;
        deltaPrecedente = deltaVecchio;
        delta = d;
        // The mean of the last two deltas. Moving along one axis from 0.2 to 0.5 after a delta of
        // 0.1 gives a delta of 0.3 and a smoothed one of 0.2.
        deltaSmooth = (d + deltaVecchio) / 2.0f;
        posizionePrecedente = vecchia;
        posizione = nuova;
        // Sums step lengths, so moving out and back counts both ways.
        distanzaPercorsa += d.magnitude();
    }
};

// Compares squared lengths: 1e-10 stands for a movement of 1e-5.
bool ContaComeZero(Vector3 v) {
    return v.sqrMagnitude() < 1e-10f;
}

}  // namespace

// The object, node and virtual position must be set before Inizializza, which reads them and may
// raise enter and press before the caller holds the new touch.
Tocco::Tocco(Touchable* owner, int id, TipoTocco tipo, Vector3 posizioneVirtualeIniziale)
    : fingerId(id), tipoTocco(tipo), manager(owner) {
    oggettoTouchable = &owner->object();
    transformOggetto = &owner->node();
    if (tipo == TipoTocco::Virtuale) posizioneVirtuale = posizioneVirtualeIniziale;
    Inizializza();
}

dx::Camera* Tocco::Telecamera() const {
    return manager->telecamera.get();
}

// Answers false without an event system, so the UI then blocks nothing.
bool Tocco::IsOverUI() const {
    dx::EventSystem* es = manager->eventSystem.get();
    if (!es) return false;
    switch (tipoTocco) {
        case TipoTocco::Mouse:
            // The three buttons share the one mouse pointer the UI knows.
            return es->IsPointerOverUI(dx::kMousePointerId);
        case TipoTocco::Touch:
            // The UI knows touches by finger id, not by their place in the list.
            for (const dx::Touch& t : dx::Input::touches())
                if (t.fingerId == fingerId) return es->IsPointerOverUI(fingerId);
            // A finger no longer in the input list counts as not over the UI.
            return false;
        case TipoTocco::Virtuale:
            return false;
    }
    return false;
}

// Mouse and finger positions get z 0, while a virtual position keeps the z it was given. A finger
// missing from the input list gives the origin.
Vector3 Tocco::GetPixelPosition() const {
    switch (tipoTocco) {
        case TipoTocco::Virtuale:
            return posizioneVirtuale;
        case TipoTocco::Mouse: {
            Vector3 m = dx::Input::mousePosition();
            return {m.x, m.y, 0};
        }
        case TipoTocco::Touch:
            for (const dx::Touch& t : dx::Input::touches())
                if (t.fingerId == fingerId) return {t.position.x, t.position.y, 0};
            return {};
    }
    return {};
}

// The cached pixel lets the world and screen points of one step come from the same reading.
Vector3 Tocco::PixelDaUsare(bool usaPosizionePixelInCache) const {
    return usaPosizionePixelInCache ? posizionePixel : GetPixelPosition();
}

namespace {
// Limits x and y to the visible range and leaves z alone: (1.2, -0.1, 5) becomes (1, 0, 5).
Vector3 ScreenDaViewport(Vector3 viewport) {
    return {dx::mathf::Clamp01(viewport.x), dx::mathf::Clamp01(viewport.y), viewport.z};
}
}  // namespace

Vector3 Tocco::GetScreenPosition(bool usaPosizionePixelInCache) const {
    Vector3 p = PixelDaUsare(usaPosizionePixelInCache);
    dx::Camera* cam = Telecamera();
    if (!cam) return {0, 0, p.z};
    return ScreenDaViewport(cam->ScreenToViewportPoint(p));
}

// Without a camera the last world point stands and the touch counts as off the object, so a touch
// that was on it will raise exit.
Vector3 Tocco::GetWorldPosition(bool usaPosizionePixelInCache, bool controllaSeIsOnObject) {
    dx::Camera* cam = Telecamera();
    if (!cam) {
        if (controllaSeIsOnObject) valoreIsOnObjectDaSettare = false;
        return posizioneWorld;
    }
    return WorldDaRaggio(cam->ScreenPointToRay(PixelDaUsare(usaPosizionePixelInCache)),
                         controllaSeIsOnObject);
}

// Returns a new point only when the ray first meets a collider on this surface's own node; a miss,
// another object in front or blocking UI keeps the last point.
Vector3 Tocco::WorldDaRaggio(const dx::Ray& raggio, bool controllaSeIsOnObject) {
    // Does nothing when the caller wants only the position, so such a query cannot cause a later
    // enter or exit.
    auto segna = [&](bool valore) {
        if (controllaSeIsOnObject) valoreIsOnObjectDaSettare = valore;
    };
    // The UI is asked only when the surface does not let touches through.
    const bool uiBlocca = !manager->canPassThroughUI && IsOverUI();
    if (manager->is2dCollider) {
        // Cast before the UI test, so hits2D[0] is refreshed even when the UI blocks the touch.
        const bool colpito = dx::Physics2D::GetRayIntersection(raggio, hits2D[0], manager->lunghezzaRaycast,
                                                               manager->layerMask);
        if (uiBlocca) {
            if (isOnObject) segna(false);
            return posizioneWorld;
        }
        const dx::RaycastHit2D& h = hits2D[0];
        if (colpito && h.collider && &h.collider->node() == manager->myTrans) {
            segna(true);
            // A 2D hit has no depth, so z is taken from the surface's node.
            return {h.point.x, h.point.y, manager->myTrans->position().z};
        }
        segna(false);
        return posizioneWorld;
    }
    if (uiBlocca) {
        if (isOnObject) segna(false);
        return posizioneWorld;
    }
    dx::RaycastHit hit;
    if (dx::Physics::Raycast(raggio, hit, manager->lunghezzaRaycast, manager->layerMask) && hit.collider &&
        &hit.collider->node() == manager->myTrans) {
        // Written only for hits on this surface, so it keeps the last valid hit through later
        // misses.
        informazioniRaycast = hit;
        segna(true);
        return hit.point;
    }
    segna(false);
    return posizioneWorld;
}

// Only stores the position; the next step picks it up, and only for a virtual touch. A world
// position is first converted to pixels, or becomes the origin without a camera.
void Tocco::SetPosizioneVirtuale(Vector3 posizione, bool usaPosizioneWorld) {
    if (usaPosizioneWorld) {
        dx::Camera* cam = Telecamera();
        posizione = cam ? cam->WorldToScreenPoint(posizione) : Vector3{};
    }
    posizioneVirtuale = posizione;
}

// Raises an event only on a change, and before isOnObject is written, so listeners still read the
// old state. During the start step inizializziato is false, which lets onPressNonChiamaOnEnter
// suppress the first enter.
void Tocco::SetIsOnObject(bool valore) {
    if (valore && !isOnObject && (!manager->onPressNonChiamaOnEnter || inizializziato)) OnEnter();
    if (!valore && isOnObject) OnExit();
    isOnObject = valore;
}

void Tocco::ImpostaScalaEspansa() {
    if (transformOggetto) transformOggetto->SetLocalScale(manager->scalaEspansa);
}

void Tocco::ImpostaScalaIniziale() {
    if (transformOggetto) transformOggetto->SetLocalScale(manager->scalaIniziale);
}

// The pixel position is stored first because the world and screen points are computed from that
// cached value.
void Tocco::Inizializza() {
    tempoInizioTocco = dx::Time::realtimeSinceStartup();
    const Vector3 p = GetPixelPosition();
    posizioneInizialePixel = posizionePixel = p;
    const Vector3 nodo = transformOggetto->position();
    dx::Camera* cam = Telecamera();
    Vector3 nodoPixel = cam ? cam->WorldToScreenPoint(nodo) : Vector3{};
    // The projected depth is replaced by the node's world z, here and in the screen offset below.
    nodoPixel.z = nodo.z;
    offsetToccoInizialePixel = nodoPixel - p;

    const Vector3 w = GetWorldPosition(true, true);
    posizioneInizialeWorld = posizioneWorld = w;
    // Node minus touch: with the node at 5 and the touch at 4.7 the offset is 0.3, and adding it
    // to a later touch point keeps the grip while dragging.
    offsetToccoInizialeWorld = nodo - w;

    const Vector3 s = GetScreenPosition(true);
    posizioneInizialeScreen = posizioneScreen = s;
    Vector3 nodoScreen = cam ? cam->WorldToViewportPoint(nodo) : Vector3{};
    nodoScreen.z = nodo.z;
    offsetToccoInizialeScreen = nodoScreen - s;

    SetIsOnObject(valoreIsOnObjectDaSettare);
    // An enter listener may already have ended the touch, in which case no press follows.
    if (isOnObject && !concluso_) {
        oggettoPremuto = true;
        OnPress();
    }
    inizializziato = true;
}

void Tocco::Aggiorna() {
    if (concluso_) return;
    // The pixel fields advance first, since both branches below read the new posizionePixel.
    Spazio{posizionePixel,
           deltaPosizionePixel,
           deltaPosizionePixelSmooth,
           deltaPosizionePixelFramePrecedente,
           posizionePixelFramePrecedente,
           distanzaPercorsaPixel}
        .Avanza(GetPixelPosition());
    // With a camera the ray and the screen point share one viewport point of the new pixel position.
    Vector3 world, screen;
    if (dx::Camera* cam = Telecamera()) {
        const Vector3 viewport = cam->ScreenToViewportPoint(posizionePixel);
        world = WorldDaRaggio(cam->ViewportPointToRay(viewport), true);
        screen = ScreenDaViewport(viewport);
    } else {
        world = GetWorldPosition(true, true);
        screen = GetScreenPosition(true);
    }
    Spazio{posizioneWorld,
           deltaPosizioneWorld,
           deltaPosizioneWorldSmooth,
           deltaPosizioneWorldFramePrecedente,
           posizioneWorldFramePrecedente,
           distanzaPercorsaWorld}
        .Avanza(world);
    Spazio{posizioneScreen,
           deltaPosizioneScreen,
           deltaPosizioneScreenSmooth,
           deltaPosizioneScreenFramePrecedente,
           posizioneScreenFramePrecedente,
           distanzaPercorsaScreen}
        .Avanza(screen);

    // A listener may end or cancel this touch from any event: nothing follows its end.
    SetIsOnObject(valoreIsOnObjectDaSettare);
    if (concluso_) return;
    tempoTocco += manager->deltaTime;
    OnKeep();
    // A touch that began off the surface gets only enter, keep and exit, unless entering counts as
    // pressing.
    if (concluso_ || !oggettoPremuto) return;

    // Raised at most once, and not after a drag has begun. The flag is set after the event, so the
    // listener still reads it as false.
    if (!hasLongPressed && !hasDragged && tempoTocco >= manager->sogliaTempoLongPress) {
        OnLongPress();
        hasLongPressed = true;
        if (concluso_) return;
    }
    // A finger at rest raises no drag in this step, even after dragging has begun.
    if (ContaComeZero(deltaPosizioneScreen)) return;
    // Measured straight from the starting point. The step that crosses the threshold raises both
    // begin drag and drag; coming back inside it pauses drag events but leaves hasDragged set.
    if (Vector3::Distance(posizioneInizialeScreen, posizioneScreen) > manager->sogliaDistanzaDrag) {
        if (!hasDragged) {
            OnBeginDrag();
            hasDragged = true;
            if (concluso_) return;
        }
        OnDrag();
    }
}

// concluso_ is set before any event, so a listener calling this again returns at once. isDistrutto
// is set last and is still false during release and tap events.
void Tocco::Distruggi() {
    if (concluso_) return;
    concluso_ = true;
    tempoFineTocco = dx::Time::realtimeSinceStartup();
    if (oggettoPremuto) {
        OnRelease();
        // A drag or a long hold ends with release alone.
        if (!hasDragged && tempoTocco < manager->sogliaTempoTap) {
            // Held by shared ownership so that a listener dropping the record leaves it valid here.
            const std::shared_ptr<IstanzaTap> vicino = IstanzaVicina();
            if (vicino) {
                OnDoubleTap();
                // Using up the record makes a third quick tap count as a first one again.
                manager->DistruggiIstanzaTap(vicino.get());
            } else {
                OnTap();
                // The record is kept only when a double tap could be heard or logged.
                if (manager->debug_log || manager->eventiTocco.onDoubleTap.HasBound())
                    manager->CreaIstanzaTap(IstanzaTap(manager, {posizioneScreen.x, posizioneScreen.y}));
            }
        }
    }
    isDistrutto = true;
}

// Raises no release, swipe or tap, and leaves isDistrutto unchanged.
void Tocco::Cancella() {
    if (concluso_) return;
    concluso_ = true;
    tempoFineTocco = dx::Time::realtimeSinceStartup();
    OnCancel();
}

// Returns the first record within the distance, not the nearest. Age is not tested here, so
// expired records must already have left the list.
std::shared_ptr<IstanzaTap> Tocco::IstanzaVicina() const {
    const Vector2 qui(posizioneScreen.x, posizioneScreen.y);
    for (const auto& tap : manager->listaIstanzeTap)
        if (Vector2::Distance(tap->posizioneScreen, qui) < manager->sogliaDistanzaDoubleTap) return tap;
    return nullptr;
}

// The bare pointer is valid only while the surface's list still holds the record.
IstanzaTap* Tocco::GetIstanzaTap() const {
    return IstanzaVicina().get();
}

// ---- raisers ----

void Tocco::Solleva(EventoTocco& slot, const char* testo, bool soloSeLegato) {
    if (manager->debug_log) dx::Log::Info(std::to_string(fingerId) + testo);
    // With soloSeLegato false the slot is invoked in any case; with true it needs a binding, even
    // if run-time listeners exist.
    if (!soloSeLegato || slot.HasBound()) slot.Invoke(this);
}

void Tocco::OnPress() {
    Solleva(manager->eventiTocco.onPress, " onPress", false);
    // The scale changes after the listeners have run, so it overrides a scale they set.
    if (manager->espandiAlTocco) ImpostaScalaEspansa();
}

void Tocco::OnEnter() {
    // Lets a touch that slides onto the surface behave as pressed from then on, including drag,
    // release and tap.
    if (manager->onEnterContaComePremuto) oggettoPremuto = true;
    Solleva(manager->eventiTocco.onEnter, " onEnter", false);
    if (manager->espandiAlTocco && manager->espandiOnEnter) ImpostaScalaEspansa();
}

void Tocco::OnKeep() {
    Solleva(manager->eventiTocco.onKeep, " onKeep", false);
}

void Tocco::OnExit() {
    Solleva(manager->eventiTocco.onExit, " onExit", false);
    // Shrinks on leaving only if both options are set; otherwise the larger scale stays until
    // release or cancel.
    if (manager->espandiAlTocco && manager->riduciOnExit) ImpostaScalaIniziale();
}

void Tocco::OnLongPress() {
    Solleva(manager->eventiTocco.onLongPress, " onLongPress", true);
}
void Tocco::OnBeginDrag() {
    Solleva(manager->eventiTocco.onBeginDrag, " onBeginDrag", true);
}
void Tocco::OnDrag() {
    Solleva(manager->eventiTocco.onDrag, " onDrag", true);
}
void Tocco::OnSwipe() {
    Solleva(manager->eventiTocco.onSwipe, " onSwipe", true);
}

void Tocco::OnRelease() {
    // A swipe must be short in time, long in path and fast on average: a path of 0.3 in 0.2
    // seconds is a speed of 1.5. A touch released before its first step has path 0, so with a
    // threshold of zero or more the division by zero time is not reached.
    if (tempoTocco < manager->sogliaTempoSwipe && distanzaPercorsaScreen > manager->sogliaDistanzaSwipe &&
        distanzaPercorsaScreen / tempoTocco > manager->sogliaVelocitaSwipe) {
        // The directions run straight from start to end, unlike the path length tested above, and
        // are written before the event so its listeners can read them.
        direzioneSwipeScreen = posizioneScreen - posizioneInizialeScreen;
        direzioneSwipeWorld = posizioneWorld - posizioneInizialeWorld;
        OnSwipe();
    }
    Solleva(manager->eventiTocco.onRelease, " onRelease", true);
    if (manager->espandiAlTocco) ImpostaScalaIniziale();
}

// Raised at once, without waiting for a second tap, so a double tap is preceded by the tap event
// of its first tap.
void Tocco::OnTap() {
    Solleva(manager->eventiTocco.onTap, " onTap", true);
}
void Tocco::OnDoubleTap() {
    Solleva(manager->eventiTocco.onDoubleTap, " onDoubleTap", true);
}

void Tocco::OnCancel() {
    Solleva(manager->eventiTocco.onCancel, " onCancel", true);
    // Restores the scale even if the touch was never pressed.
    if (manager->espandiAlTocco) ImpostaScalaIniziale();
}
