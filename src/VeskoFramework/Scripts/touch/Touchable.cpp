/*
 * Turns finger phases, or mouse buttons in frames without fingers, into a list of tracked touches,
 * then steps those touches, the running gesture and the pending tap records in that order.
 * runOnFixedStep decides whether Update or FixedUpdate drives the loop, and both share one frame
 * number so that raw input is read once per frame. CreaTocco applies the limits and starts a
 * gesture at the second touch; DistruggiTocco and CancellaTocco drop a touch and end the gesture
 * once fewer than two remain. Listeners run in the middle of these steps and may call back in, so
 * records are held by shared pointers and state is tested again afterwards.
 */
#include "VeskoFramework/Scripts/touch/Touchable.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

DX_REFLECT_BEGIN(Touchable, dx::Behaviour)
DX_FIELD(inspector_bottone_1061)
DX_FIELD(telecamera)
DX_FIELD(layerMask)
DX_FIELD(lunghezzaRaycast)
DX_FIELD(tocchiMassimiConsentiti)
DX_FIELD(tocchiMassimiConsentitiSuQuestoTouchable)
DX_FIELD(espandiAlTocco)
DX_FIELD(riduciOnExit)
DX_FIELD(espandiOnEnter)
DX_FIELD(scalaEspansa)
DX_FIELD(onEnterContaComePremuto)
DX_FIELD(onPressNonChiamaOnEnter)
DX_FIELD(canPassThroughUI)
DX_FIELD(runOnFixedStep)
DX_FIELD(permettiSoloTocchiVirtuali)
DX_FIELD(sogliaDistanzaDrag)
DX_FIELD(sogliaTempoTap)
DX_FIELD(sogliaTempoLongPress)
DX_FIELD(sogliaTempoSwipe)
DX_FIELD(sogliaDistanzaSwipe)
DX_FIELD(sogliaVelocitaSwipe)
DX_FIELD(sogliaTempoDoubleTap)
DX_FIELD(sogliaDistanzaDoubleTap)
DX_FIELD(permettiSoloUnGestureAllaVolta)
DX_FIELD(sogliaDistanzaPinch)
DX_FIELD(sogliaDistanzaPan)
DX_FIELD(sogliaDistanzaTocchiPan)
DX_FIELD(sogliaRotazione)
DX_FIELD(debug_log)
DX_FIELD(debug_grandezzaGizmo)
DX_FIELD(deltaTime)
DX_FIELD(is2dCollider)
DX_FIELD(eventSystem)
DX_FIELD(scalaIniziale)
DX_METHOD(numeroTocchi)
DX_METHOD(numeroGestures)
DX_METHOD(PrendiReference)
DX_METHOD(PrendiMainCamera)
DX_METHOD(DistruggiTocco)
DX_METHOD(DistruggiTuttiTocchi)
DX_METHOD(CancellaTocco)
DX_METHOD(CancellaTuttiTocchi)
DX_METHOD(DistruggiGesture)
DX_METHOD(CancellaGesture)
DX_METHOD(TrovaFingerIdPerToccoVirtuale)
DX_METHOD(CheckMouseInput)
DX_REFLECT_END()

namespace {
constexpr int kPrimoIdVirtuale = -11;
constexpr int kUltimoIdVirtuale = -1000;
}  // namespace

// The class gives layerMask no initial value, so without this it would start indeterminate.
Touchable::Touchable() : layerMask(dx::kAllLayers) {}

Touchable::~Touchable() = default;

int Touchable::numeroTocchi() const {
    int n = 0;
    for (const auto& t : listaTocchi) n += t->isOnObject ? 1 : 0;
    return n;
}

void Touchable::DebugPrint(std::string_view mess) const {
    if (debug_log) dx::Log::Info(mess);
}

// ---- references ----

void Touchable::PrendiMainCamera() {
    telecamera = dx::Camera::main();
}

void Touchable::PrendiReference() {
    if (!telecamera) PrendiMainCamera();
    // The flag limits the warning to one per surface, since CreaToccoVirtuale comes through here
    // at each call.
    if (!telecamera && !avvisatoTelecamera_) {
        avvisatoTelecamera_ = true;
        dx::Log::Warning("TOUCHABLE: nessuna telecamera per " + object().name() +
                         ", i tocchi non raggiungono la superficie.");
    }
    if (!myTrans) myTrans = &node();
    if (!eventSystem) eventSystem = dx::EventSystem::Current();
    // Unlike the references above, this is looked up again at each call, so a collider change is
    // noticed only when PrendiReference next runs.
    is2dCollider = GetComponent<dx::Collider2D>() != nullptr;
    // A touch holding the expanded scale would otherwise make it the scale to restore.
    if (listaTocchi.empty()) scalaIniziale = node().localScale();
}

bool Touchable::CheckMouseInput() const {
    return dx::Input::mousePresent();
}

// ---- loop ----

void Touchable::Start() {
    PrendiReference();
}

void Touchable::Update() {
    if (!runOnFixedStep) {
        UpdateLoop();
    } else if (ultimoFrameInput_ != dx::Time::frameCount() && !permettiSoloTocchiVirtuali) {
        // No fixed step ran this frame: its began and ended phases would be lost (a finger never
        // tracked, or a touch that never ends), so they are taken here and stepped at the next fixed step.
        ultimoFrameInput_ = dx::Time::frameCount();
        deltaTime = dx::Time::unscaledDeltaTime();
        LeggiInput();
    }
}

void Touchable::FixedUpdate() {
    if (runOnFixedStep) UpdateLoop();
}

void Touchable::UpdateLoop() {
    deltaTime = dx::Time::unscaledDeltaTime();
    // Raw input is read once per frame, also when several fixed steps run in it: a began phase read
    // twice would end and recreate its touch.
    if (!permettiSoloTocchiVirtuali && ultimoFrameInput_ != dx::Time::frameCount()) {
        ultimoFrameInput_ = dx::Time::frameCount();
        LeggiInput();
    }
    // Stepping comes after the input read, so a touch begun in this run gets its first step now
    // and one ended in this run gets none.
    AggiornaTocchi();
}

void Touchable::LeggiInput() {
    const std::vector<dx::Touch>& tocchi = dx::Input::touches();
    if (!tocchi.empty()) {
        // The platform's list does not change within a frame, so walking it while listeners run is safe.
        for (const dx::Touch& t : tocchi) {
            // A listener of the previous touch may have disabled the surface, and OnDisable has
            // then already cancelled every touch.
            if (!isActiveAndEnabled()) return;
            // Other phases need nothing here, because movement is picked up by the touch's own
            // step. A finger refused by the limits is not found at its end, and DistruggiTocco
            // ignores the null.
            if (t.phase == dx::TouchPhase::Began)
                CreaTocco(t.fingerId, Tocco::TipoTocco::Touch);
            else if (t.phase == dx::TouchPhase::Ended || t.phase == dx::TouchPhase::Canceled)
                DistruggiTocco(TrovaToccoConFingerId(t.fingerId));
        }
        return;
    }
    for (int b = 0; b < 3; ++b) {
        if (!isActiveAndEnabled()) return;
        // Buttons 0, 1, 2 become ids -1, -2, -3, clear of the virtual range that starts at -11.
        const int id = -(b + 1);
        // Down is tested before up, so a click that begins and ends within one frame still creates
        // its touch and then ends it.
        if (dx::Input::GetMouseButtonDown(b)) CreaTocco(id, Tocco::TipoTocco::Mouse);
        if (dx::Input::GetMouseButtonUp(b)) DistruggiTocco(TrovaToccoConFingerId(id));
    }
}

void Touchable::AggiornaTocchi() {
    // Listeners may end or cancel touches meanwhile: the walk reads the current length at each step
    // and holds the touch it is stepping.
    for (std::size_t i = 0; i < listaTocchi.size(); ++i) {
        const std::shared_ptr<Tocco> t = listaTocchi[i];
        t->Aggiorna();
    }
    // gestureAttiva stays set after a gesture has ended; only the list tells whether one is
    // running.
    if (!listaGestures.empty() && gestureAttiva) {
        const std::shared_ptr<Gesture> g = gestureAttiva;
        g->Aggiorna();
    }
    for (const auto& tap : listaIstanzeTap) tap->tempoVita += deltaTime;
    // The comparison is strict: with the default 0.5 s and runs of 0.25 s, a record starting at
    // age 0 survives the second run at 0.5 and goes in the third at 0.75.
    std::erase_if(listaIstanzeTap, [this](const auto& tap) { return tap->tempoVita > sogliaTempoDoubleTap; });
}

// ---- touches ----

std::shared_ptr<Tocco> Touchable::Tenuto(const Tocco* tocco) const {
    // Finds the shared owner of a raw pointer; null when the touch is not listed, as while its
    // constructor is still running.
    for (const auto& t : listaTocchi)
        if (t.get() == tocco) return t;
    return nullptr;
}

void Touchable::Rimuovi(const Tocco* tocco) {
    // The touch leaves the list before the count is tested: with two touches, dropping one leaves
    // 1, which is below 2 and ends the gesture.
    std::erase_if(listaTocchi, [tocco](const auto& t) { return t.get() == tocco; });
    if (!listaGestures.empty() && listaTocchi.size() < 2) DistruggiGesture();
}

Tocco* Touchable::TrovaToccoConFingerId(int fingerId) const {
    for (const auto& t : listaTocchi)
        if (t->fingerId == fingerId) return t.get();
    return nullptr;
}

Tocco* Touchable::CreaTocco(int fingerId, Tocco::TipoTocco tipoTocco, dx::Vector3 posizioneVirtualeIniziale) {
    if (!isActiveAndEnabled()) return nullptr;
    if (int(listaTocchi.size()) >= tocchiMassimiConsentiti) return nullptr;
    // Counts only touches lying on the surface. With limits of 5 and 2, three tracked touches of
    // which two lie on it refuse a fourth, wherever that one would land, because its position is
    // not examined yet.
    if (numeroTocchi() >= tocchiMassimiConsentitiSuQuestoTouchable) return nullptr;
    // Ending the old holder first keeps an id unique in the list, which TrovaToccoConFingerId
    // relies on as it returns the first match.
    if (Tocco* vecchio = TrovaToccoConFingerId(fingerId)) DistruggiTocco(vecchio);
    if (!myTrans) PrendiReference();
    auto t = std::make_shared<Tocco>(this, fingerId, tipoTocco, posizioneVirtualeIniziale);
    // A listener of its own enter or press may already have ended it, or disabled the surface (which
    // cancels every touch, this one too).
    if (!isActiveAndEnabled()) t->Cancella();
    // A touch that is already over is never listed, so it neither counts towards the limits nor
    // starts a gesture.
    if (t->concluso()) return nullptr;
    listaTocchi.push_back(t);
    // Tests for exactly 2, so a third touch starts no further gesture; the next one needs the
    // count to rise from 1 to 2 again.
    if (listaTocchi.size() == 2) CreaGesture(listaTocchi[0].get(), listaTocchi[1].get());
    return t.get();
}

int Touchable::TrovaFingerIdPerToccoVirtuale() const {
    for (int id = kPrimoIdVirtuale; id > kUltimoIdVirtuale; --id)
        if (!TrovaToccoConFingerId(id)) return id;
    // Reached when -11 to -999 are all taken. This id is returned even if it is in use, and
    // CreaTocco then ends its holder.
    return kUltimoIdVirtuale;
}

Tocco* Touchable::CreaToccoVirtuale(dx::Vector3 posizioneVirtualePixelIniziale, bool usaPosizioneWorld) {
    // Must precede the conversion below, which needs the camera; without one a world point becomes
    // pixel (0, 0, 0).
    PrendiReference();
    const int id = TrovaFingerIdPerToccoVirtuale();
    dx::Vector3 punto = posizioneVirtualePixelIniziale;
    if (usaPosizioneWorld) punto = telecamera ? telecamera->WorldToScreenPoint(punto) : dx::Vector3{};
    return CreaTocco(id, Tocco::TipoTocco::Virtuale, punto);
}

void Touchable::DistruggiTocco(Tocco* tocco) {
    if (!tocco) return;
    // Keeps the record alive to the end of the call. A listener may end the same touch again from
    // inside Distruggi, which unlists it; the outer Rimuovi then finds nothing to erase.
    const std::shared_ptr<Tocco> tenuto = Tenuto(tocco);
    tocco->Distruggi();
    Rimuovi(tocco);
}

void Touchable::CancellaTocco(Tocco* tocco) {
    if (!tocco) return;
    const std::shared_ptr<Tocco> tenuto = Tenuto(tocco);
    tocco->Cancella();
    Rimuovi(tocco);
}

void Touchable::DistruggiTuttiTocchi() {
    // Walks from the back and checks the index again, as listeners may drop several touches at
    // once: if ending index 2 of three empties the list, 1 and 0 are skipped.
    for (int i = int(listaTocchi.size()) - 1; i >= 0; --i)
        if (i < int(listaTocchi.size())) DistruggiTocco(listaTocchi[std::size_t(i)].get());
}

void Touchable::CancellaTuttiTocchi() {
    for (int i = int(listaTocchi.size()) - 1; i >= 0; --i)
        if (i < int(listaTocchi.size())) CancellaTocco(listaTocchi[std::size_t(i)].get());
}

// ---- gestures ----

void Touchable::CreaGesture(Tocco* tocco_1, Tocco* tocco_2) {
    // The lock yields null for a touch still being constructed, since its shared owner does not
    // exist yet; such a touch is refused below.
    std::shared_ptr<Tocco> a = tocco_1 ? tocco_1->weak_from_this().lock() : nullptr;
    std::shared_ptr<Tocco> b = tocco_2 ? tocco_2->weak_from_this().lock() : nullptr;
    if (!a || !b || a == b) {
        dx::Log::Warning("TOUCHABLE: CreaGesture vuole due tocchi diversi di questa superficie.");
        return;
    }
    auto g = std::make_shared<Gesture>(this, std::move(a), std::move(b));
    gestureAttiva = g;
    // Until this line Rimuovi sees no listed gesture and so ends none, which is why the touches
    // are tested again below.
    listaGestures.push_back(g);
    DebugPrint("Gesture creata!");
    // A listener of gesture begin may have ended one of its touches before the gesture was listed.
    if (listaTocchi.size() < 2 || tocco_1->concluso() || tocco_2->concluso()) DistruggiGesture();
}

void Touchable::DistruggiGesture() {
    if (!gestureAttiva) return;
    const std::shared_ptr<Gesture> g = gestureAttiva;
    g->Distruggi();
    // Only the list entry goes; gestureAttiva keeps the ended gesture, so CancellaGesture can
    // still reach it.
    std::erase(listaGestures, g);
}

void Touchable::CancellaGesture() {
    if (!gestureAttiva) return;
    const std::shared_ptr<Gesture> g = gestureAttiva;
    g->Cancella();
    std::erase(listaGestures, g);
}

// ---- tap records ----

IstanzaTap* Touchable::CreaIstanzaTap(const IstanzaTap& tap) {
    // Each record has its own allocation, so the returned pointer stays valid when the vector
    // grows or other records are erased.
    listaIstanzeTap.push_back(std::make_shared<IstanzaTap>(tap));
    return listaIstanzeTap.back().get();
}

void Touchable::DistruggiIstanzaTap(const IstanzaTap* tap) {
    // Matches by address, so an equal copy of a stored record removes nothing.
    auto it = std::find_if(listaIstanzeTap.begin(), listaIstanzeTap.end(),
                           [tap](const auto& t) { return t.get() == tap; });
    if (it != listaIstanzeTap.end()) listaIstanzeTap.erase(it);
}

// ---- disable ----

void Touchable::OnDisable() {
    // Tap records are dropped last, so one added by a listener during these cancels does not
    // outlive the disabling.
    CancellaTuttiTocchi();
    CancellaGesture();
    while (!listaIstanzeTap.empty()) listaIstanzeTap.pop_back();
}
