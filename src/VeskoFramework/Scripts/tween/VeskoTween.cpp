/*
 * Schedules every tween record and provides the functions that create, query, pause and cancel
 * them. A creation function builds a record through Tween::Crea and fills in its fields;
 * AggiungiTween puts it in lista_, and Update and FixedUpdate then step it through Passata.
 * Removal only marks the slot, because a callback may remove records while the list is being
 * walked; Compatta closes the gaps once cammini_ shows that no walk is running. Cancelling by
 * record goes through Tween::Cancella and its callback, while cancelling by object removes
 * silently. Shake and CameraHitPOV register a whole series of delayed records at once.
 */
#include "VeskoFramework/Scripts/tween/VeskoTween.h"

#include <exception>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

// Names and numbers repeat the enumerators of Tween::TipoTween, so a new kind has to be added in
// both places.
DX_REFLECT_BEGIN(VeskoTween, dx::Behaviour)
dx::RegisterEnum<Tween::TipoTween>("TipoTween", {{"Default", 0},
                                                 {"Muovi", 1},
                                                 {"Scala", 2},
                                                 {"Ruota", 3},
                                                 {"ValoreFloat", 4},
                                                 {"Alfa", 5},
                                                 {"DelayedCall", 6},
                                                 {"Punch", 7},
                                                 {"Colore", 8},
                                                 {"ValoreVector3", 9},
                                                 {"ValoreVector2", 10},
                                                 {"Salto", 11},
                                                 {"Audio", 12}});
dx::RegisterEnum<TipoCurvaAnimazione>("TipoCurvaAnimazione", {{"Lineare", 0},
                                                              {"LineareInversa", 1},
                                                              {"Smooth", 2},
                                                              {"Esponenziale", 3},
                                                              {"Logaritmica", 4},
                                                              {"LogaritmicaInversa", 5},
                                                              {"BackOut", 6},
                                                              {"BackIn", 7},
                                                              {"Pulse", 8}});
DX_FIELD(tweenGenerati)
DX_FIELD(tweenAttivi)
DX_FIELD(inspector_bottone_95)
DX_FIELD(deltaTime)
DX_FIELD(unscaledDeltaTime)
DX_METHOD(StampaTweenAttivi)
DX_REFLECT_END()

using TipoTween = Tween::TipoTween;
using Ptr = Tween::Ptr;

namespace {

// Can be null when no engine is running. Code that dereferences the result tests it first;
// creation functions pass it on to Tween::Crea, which then returns an unregistered record.
VeskoTween* Scheduler() {
    return VeskoTween::Instance();
}

}  // namespace

// ---- lifecycle and passes ----

void VeskoTween::Awake() {
    // The curve fields are filled before the base class's Awake, so whatever that call sets off
    // already finds them.
    CreaCurveAnimazioneCache();
    SingletonIstanziabile<VeskoTween>::Awake();
}

void VeskoTween::CreaCurveAnimazioneCache() {
    curvaAnimazioneLineare = CurvaAnimazione::Lineare();
    curvaAnimazioneLineareInversa = CurvaAnimazione::LineareInversa();
    curvaAnimazioneSmooth = CurvaAnimazione::Smooth();
    curvaAnimazioneEsponenziale = CurvaAnimazione::Esponenziale();
    curvaAnimazioneLogaritmica = CurvaAnimazione::Logaritmica();
    curvaAnimazioneBackOut = CurvaAnimazione::BackOut();
    curvaAnimazioneBackIn = CurvaAnimazione::BackIn();
    curvaAnimazionePulse = CurvaAnimazione::Pulse();
}

void VeskoTween::Update() {
    // Stored before the pass so that code run by the records sees this frame's times.
    deltaTime = dx::Time::deltaTime();
    unscaledDeltaTime = dx::Time::unscaledDeltaTime();
    Passata(false);
}

void VeskoTween::FixedUpdate() {
    // deltaTime and unscaledDeltaTime are left as the last Update set them.
    Passata(true);
}

void VeskoTween::Passata(bool fixedStep) {
    // Compaction moves records to other slots, so it waits until no walk is under way; a nested
    // call finds cammini_ above 0 and skips it.
    if (cammini_ == 0) Compatta();
    ++cammini_;
    try {
        // The length is re-read at every step: records created by callbacks run in this pass.
        for (std::size_t i = 0; i < lista_.size(); ++i) {
            // The raw pointer stays valid through the step. A callback that adds records may
            // reallocate lista_, and one that removes this record only marks it; the slot keeps
            // its reference until the next compaction.
            Tween* t = lista_[i].get();
            // A removed record has index -1 and no longer matches its slot. Each registered record
            // is stepped by one kind of pass only, chosen by runOnFixedStep.
            if (t->indiceLista_ != static_cast<int>(i) || t->runOnFixedStep != fixedStep) continue;
            t->Update();
        }
    } catch (const std::exception& e) {
        // The exception ends this pass: the records after the throwing one are not stepped until
        // the next pass of their kind.
        dx::Log::Error(std::string("VESKO TWEEN: un callback ha interrotto i tween di questo frame: ") +
                       e.what());
    } catch (...) {
        dx::Log::Error("VESKO TWEEN: un callback ha interrotto i tween di questo frame");
    }
    // Reached after an exception too, since both handlers fall through to here. If the count
    // stayed above 0, removed slots would never be closed again.
    --cammini_;
    if (cammini_ == 0) Compatta();
}

void VeskoTween::Compatta() {
    // Shifts the live records down in order and gathers the removed ones at the end. With A,
    // removed B, C: A keeps slot 0, C swaps with B and takes index 1, w ends at 2, and B leaves
    // from slot 2.
    if (vuoti_ == 0) return;
    // Counts as a walk, so code run by the dying records below cannot start a second compaction
    // inside this one.
    ++cammini_;
    std::size_t w = 0;
    for (std::size_t r = 0; r < lista_.size(); ++r) {
        Tween* t = lista_[r].get();
        if (t->indiceLista_ == static_cast<int>(r)) {
            // The index must follow the record to its new slot; IsRegistrato and the walks
            // recognise a live record by that match alone.
            t->indiceLista_ = static_cast<int>(w);
            if (w != r) std::swap(lista_[w], lista_[r]);
            ++w;
        }
    }
    // Removed records are released only once the list is consistent again: their callbacks'
    // captures may reach back into the scheduler when they die.
    for (std::size_t r = w; r < lista_.size(); ++r) cimitero_.push_back(std::move(lista_[r]));
    lista_.resize(w);
    // Reset before the records are released: a destructor that removes another record raises the
    // count again, and that gap is closed by the next compaction.
    vuoti_ = 0;
    cimitero_.clear();
    --cammini_;
}

// ---- registration ----

bool VeskoTween::IsRegistrato(const Tween* t) const {
    // Accepts null, records of another scheduler and removed records. The final pointer comparison
    // confirms that the slot really holds this record before anyone uses the index.
    if (!t || t->veskoTween.get() != this) return false;
    const int i = t->indiceLista_;
    return i >= 0 && static_cast<std::size_t>(i) < lista_.size() &&
           lista_[static_cast<std::size_t>(i)].get() == t;
}

void VeskoTween::AggiungiTween(const Ptr& tween) {
    if (!tween) return;
    // Outside play mode the record stays unregistered, and this scheduler object is itself
    // destroyed.
    if (!dx::Application::isPlaying()) {
        dx::Log::Warning("VESKO TWEEN: Vai in PLAY mode!");
        dx::Destroy(this);
        return;
    }
    // A record belongs to one scheduler for life.
    if (IsRegistrato(tween.get()) || (tween->veskoTween != nullptr && tween->veskoTween.get() != this))
        return;
    tween->veskoTween = this;
    // The size before the push is the slot the record is about to take: with three slots in use it
    // gets index 3. Removed slots not yet compacted count as well.
    tween->indiceLista_ = static_cast<int>(lista_.size());
    lista_.push_back(tween);
    ++tweenGenerati;
    ++tweenAttivi;
}

void VeskoTween::RimuoviTween(const Tween* tween) {
    if (IsRegistrato(tween)) RimuoviIndice(tween->indiceLista_);
}

void VeskoTween::RimuoviIndice(int indice) {
    // Only marks the slot. The reference stays in lista_, so a record can remove itself from its
    // own callback without being destroyed under it. The caller must pass the slot of a registered
    // record; a second call for the same one would count it twice.
    lista_[static_cast<std::size_t>(indice)]->indiceLista_ = -1;
    ++vuoti_;
    --tweenAttivi;
}

void VeskoTween::RimuoviSilenziosamente(dx::SceneObject* oggetto, const TipoTween* tipo,
                                        const Tween* daTenere) {
    // A null object must stop here: records without a target, or whose target is gone, also give
    // null and would all match.
    if (!oggetto) return;
    // Neither the cancel callback nor nonCancellabile plays a part on this path. A null tipo
    // matches every kind, and a null daTenere spares no record.
    CamminaAllIndietro([&](Tween& t, int i) {
        if (&t == daTenere || t.oggettoScena.get() != oggetto) return;
        if (tipo && t.tipoTween != *tipo) return;
        RimuoviIndice(i);
    });
}

std::vector<Ptr> VeskoTween::listaTween() const {
    std::vector<Ptr> out;
    // The clamp keeps a negative count from turning into a huge unsigned size.
    out.reserve(static_cast<std::size_t>(std::max(0, tweenAttivi)));
    for (std::size_t i = 0; i < lista_.size(); ++i)
        if (lista_[i]->indiceLista_ == static_cast<int>(i)) out.push_back(lista_[i]);
    return out;
}

std::vector<Ptr> VeskoTween::TweenSuOggetto(dx::SceneObject* oggetto) const {
    std::vector<Ptr> out;
    // Same reason as in RimuoviSilenziosamente: null would match the records that have no living
    // target.
    if (!oggetto) return out;
    for (std::size_t i = 0; i < lista_.size(); ++i)
        if (lista_[i]->indiceLista_ == static_cast<int>(i) && lista_[i]->oggettoScena.get() == oggetto)
            out.push_back(lista_[i]);
    return out;
}

void VeskoTween::StampaTweenAttivi() const {
    if (tweenAttivi <= 0) dx::Log::Info("Nessun tween attivo!");
    PerOgniRegistrato([](const Tween& t) { t.Stampa(); });
}

// ---- control and queries ----

void VeskoTween::Pausa(dx::SceneObject* oggetto) {
    VeskoTween* s = Scheduler();
    if (!s || !oggetto) return;
    // Works on a copied list of shared pointers, so the walk does not depend on lista_ staying
    // unchanged.
    for (const Ptr& t : s->TweenSuOggetto(oggetto)) t->Pausa();
}

void VeskoTween::Riprendi(dx::SceneObject* oggetto) {
    VeskoTween* s = Scheduler();
    if (!s || !oggetto) return;
    for (const Ptr& t : s->TweenSuOggetto(oggetto)) t->Riprendi();
}

void VeskoTween::Pausa(const Ptr& tween) {
    Scheduler();
    // Sets a flag on the record itself, so it also works on one that is no longer registered.
    if (tween) tween->Pausa();
}

void VeskoTween::Riprendi(const Ptr& tween) {
    Scheduler();
    if (tween) tween->Riprendi();
}

bool VeskoTween::IsTweening(const Ptr& tween) {
    VeskoTween* s = Scheduler();
    // Registration is the whole test: a paused record, or one kept after completion, still counts
    // as tweening.
    return s && tween && s->IsRegistrato(tween.get());
}

bool VeskoTween::IsTweening(dx::SceneObject* oggetto) {
    VeskoTween* s = Scheduler();
    if (!s || !oggetto) return false;
    bool trovato = false;
    s->PerOgniRegistrato([&](const Tween& t) { trovato = trovato || t.oggettoScena.get() == oggetto; });
    return trovato;
}

bool VeskoTween::IsTweening(dx::SceneObject* oggetto, TipoTween tipo) {
    return IsTweening(oggetto, tipo, nullptr);
}

// escluso lets a record ask whether another one of the given kind is on the object without finding
// itself.
bool VeskoTween::IsTweening(dx::SceneObject* oggetto, TipoTween tipo, const Tween* escluso) {
    VeskoTween* s = Scheduler();
    if (!s || !oggetto) return false;
    bool trovato = false;
    s->PerOgniRegistrato([&](const Tween& t) {
        trovato = trovato || (&t != escluso && t.tipoTween == tipo && t.oggettoScena.get() == oggetto);
    });
    return trovato;
}

void VeskoTween::Cancella(const Ptr& tween) {
    Scheduler();
    // Goes through the record, so its cancel callback runs and nonCancellabile is respected,
    // unlike the forms that take an object.
    if (tween) tween->Cancella(true);
}

void VeskoTween::CancellaTutti(TipoTween tipo) {
    if (VeskoTween* s = Scheduler())
        s->CamminaAllIndietro([&](Tween& t, int) {
            // Each record cancels itself, with its callback; one marked nonCancellabile stays
            // registered.
            if (t.tipoTween == tipo) t.Cancella(true);
        });
}

void VeskoTween::CancellaTutti() {
    if (VeskoTween* s = Scheduler()) s->CamminaAllIndietro([](Tween& t, int) { t.Cancella(true); });
}

// Silent: the records are dropped without their cancel callbacks. Waiting ones go too, for
// instance the kicks of a Shake that have not started.
void VeskoTween::Cancella(dx::SceneObject* oggetto) {
    if (VeskoTween* s = Scheduler()) s->RimuoviSilenziosamente(oggetto, nullptr, nullptr);
}

void VeskoTween::Cancella(dx::SceneObject* oggetto, TipoTween tipo) {
    if (VeskoTween* s = Scheduler()) s->RimuoviSilenziosamente(oggetto, &tipo, nullptr);
}

void VeskoTween::CancellaTranne(dx::SceneObject* oggetto, const Tween* daTenere, TipoTween tipo) {
    if (VeskoTween* s = Scheduler()) s->RimuoviSilenziosamente(oggetto, &tipo, daTenere);
}

// Clears the records that SetNonEliminareOnComplete kept registered after their end; no callback
// runs for them here.
void VeskoTween::CancellaTweenCompletati() {
    if (VeskoTween* s = Scheduler())
        s->CamminaAllIndietro([s](Tween& t, int i) {
            if (t.prontoPerEssereEliminato) s->RimuoviIndice(i);
        });
}

// ---- creation: values, moves, scales, rotations ----

Ptr VeskoTween::DelayedCall(dx::SceneObject* oggetto, Evento metodo, float delay) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::DelayedCall, delay);
    // The wait is carried by the delay alone. Progress starts at 1, so with delay = 2 the call
    // comes after 2 seconds, not after a delay of 2 plus a duration of 2.
    t->delay = delay;
    t->percentualeProgresso = 1;
    t->delayedCall = std::move(metodo);
    return t;
}

Ptr VeskoTween::Valore(dx::SceneObject* oggetto, float da, float a, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::ValoreFloat, a, tempo);
    // Both ends come from the arguments, not from the scene; the running value reaches the caller
    // through the float form of SetOnUpdate.
    t->valoreFloatIniziale = da;
    return t;
}

Ptr VeskoTween::Valore(dx::SceneObject* oggetto, dx::Vector3 da, dx::Vector3 a, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::ValoreVector3, a, tempo);
    t->valoreVector3Iniziale = da;
    return t;
}

Ptr VeskoTween::Valore(dx::SceneObject* oggetto, dx::Vector2 da, dx::Vector2 a, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::ValoreVector2, a, tempo);
    t->valoreVector2Iniziale = da;
    return t;
}

Ptr VeskoTween::Colore(dx::SceneObject* oggetto, dx::Color da, dx::Color a, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Colore, tempo);
    t->valoreColoreIniziale = da;
    t->valoreColoreDaRaggiungere = a;
    return t;
}

Ptr VeskoTween::Colore(dx::SceneObject* oggetto, dx::MaterialPtr material, dx::Color a, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Colore, tempo);
    // No start colour is set here: it is read when the record initialises, unless SetFrom supplies
    // one.
    t->myMaterial = std::move(material);
    t->valoreColoreDaRaggiungere = a;
    return t;
}

Ptr VeskoTween::Alpha(dx::SceneObject* oggetto, dx::MaterialPtr material, float a, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Alfa, a, tempo);
    t->myMaterial = std::move(material);
    return t;
}

// ---- creation: colours and alphas of components ----

namespace {

// A null component still yields a record, with no target object and nothing to paint, so the
// callers can fill in its fields and chain setters without a test.
template <class C>
Ptr SuComponente(C* componente, TipoTween tipo, float tempo) {
    Ptr t = Tween::Crea(VeskoTween::Instance(), componente ? &componente->object() : nullptr, tipo, tempo);
    if (componente) t->elementoGrafico = std::make_unique<ElementoGrafico>(componente);
    return t;
}

template <class C>
Ptr ColoreSu(C* componente, dx::Color a, float tempo) {
    Ptr t = SuComponente(componente, TipoTween::Colore, tempo);
    t->valoreColoreDaRaggiungere = a;
    return t;
}

template <class C>
Ptr AlfaSu(C* componente, float a, float tempo) {
    Ptr t = SuComponente(componente, TipoTween::Alfa, tempo);
    t->valoreFloatDaRaggiungere = a;
    return t;
}

// The object's own UI graphic, sprite renderer, 3D text mesh or renderer, first found; `sulComponente`
// receives it, `suiChildren` runs when there is none.
template <class Su, class Figli>
Ptr PerPrimoComponente(dx::SceneObject* oggetto, Su&& sulComponente, Figli&& suiChildren) {
    // The order decides when an object has several of these; a UI graphic wins over a renderer.
    // Each branch passes the pointer with its own type, so the generic lambdas of Colore and Alpha
    // pick the matching overload. A null object goes straight to suiChildren.
    if (oggetto) {
        if (auto* g = oggetto->GetComponent<dx::Graphic>()) return sulComponente(g);
        if (auto* s = oggetto->GetComponent<dx::SpriteRenderer>()) return sulComponente(s);
        if (auto* t = oggetto->GetComponent<dx::TextMesh>()) return sulComponente(t);
        if (auto* r = oggetto->GetComponent<dx::Renderer>()) return sulComponente(r);
    }
    return suiChildren();
}

}  // namespace

Ptr VeskoTween::Colore(dx::Graphic* c, dx::Color a, float tempo) {
    return ColoreSu(c, a, tempo);
}
Ptr VeskoTween::Colore(dx::SpriteRenderer* c, dx::Color a, float tempo) {
    return ColoreSu(c, a, tempo);
}
Ptr VeskoTween::Colore(dx::TextMesh* c, dx::Color a, float tempo) {
    return ColoreSu(c, a, tempo);
}
Ptr VeskoTween::Colore(dx::Renderer* c, dx::Color a, float tempo) {
    return ColoreSu(c, a, tempo);
}

Ptr VeskoTween::Colore(dx::SceneObject* oggetto, dx::Color a, float tempo) {
    return PerPrimoComponente(
        oggetto, [&](auto* c) { return Colore(c, a, tempo); },
        [&] {
            Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Colore, tempo);
            t->valoreColoreDaRaggiungere = a;
            // Nothing on the object itself can be painted, so the record is told to work on the
            // children instead.
            t->agisceSuiChildren = true;
            return t;
        });
}

// Alpha on a scene object does not look for a CanvasGroup, so fading a group needs this overload.
Ptr VeskoTween::Alpha(dx::CanvasGroup* c, float a, float tempo) {
    return AlfaSu(c, a, tempo);
}
Ptr VeskoTween::Alpha(dx::Graphic* c, float a, float tempo) {
    return AlfaSu(c, a, tempo);
}
Ptr VeskoTween::Alpha(dx::SpriteRenderer* c, float a, float tempo) {
    return AlfaSu(c, a, tempo);
}
Ptr VeskoTween::Alpha(dx::TextMesh* c, float a, float tempo) {
    return AlfaSu(c, a, tempo);
}

Ptr VeskoTween::Alpha(dx::Renderer* c, float a, float tempo, std::string_view nomeProprietaColore) {
    Ptr t = AlfaSu(c, a, tempo);
    // Copied into the record because the viewed text may be gone by the time the tween runs.
    t->nomeProprietaColore = std::string(nomeProprietaColore);
    return t;
}

Ptr VeskoTween::Alpha(dx::SceneObject* oggetto, float a, float tempo) {
    return PerPrimoComponente(
        oggetto, [&](auto* c) { return Alpha(c, a, tempo); },
        [&] {
            Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Alfa, a, tempo);
            t->agisceSuiChildren = true;
            return t;
        });
}

Ptr VeskoTween::Audio(SorgenteAudio* audioSource, float a, float tempo) {
    Ptr t =
        Tween::Crea(Scheduler(), audioSource ? &audioSource->object() : nullptr, TipoTween::Audio, a, tempo);
    t->audioSource = audioSource;
    return t;
}

Ptr VeskoTween::Scala(dx::SceneObject* oggetto, float s, float tempo) {
    return Tween::Crea(Scheduler(), oggetto, TipoTween::Scala, dx::Vector3(s, s, s), tempo);
}

Ptr VeskoTween::Scala(dx::SceneObject* oggetto, dx::Vector3 s, float tempo) {
    return Tween::Crea(Scheduler(), oggetto, TipoTween::Scala, s, tempo);
}

namespace {
// The target is completed at this call: with local scale (1, 2, 3), asse 0 and s = 5 it becomes
// (5, 2, 3). The other two axes are therefore driven to the values they have now, even if
// something changes them before the tween starts.
Ptr ScalaComponente(dx::SceneObject* oggetto, int asse, float s, float tempo) {
    dx::Vector3 fine = oggetto ? oggetto->node().localScale() : dx::Vector3::one();
    fine[asse] = s;
    return VeskoTween::Scala(oggetto, fine, tempo);
}
// Here a flag marks the one axis to move, so no position is read at creation, in contrast to
// ScalaComponente.
Ptr MuoviComponente(dx::SceneObject* oggetto, bool Tween::*asse, float c, float tempo) {
    Ptr t = Tween::Crea(VeskoTween::Instance(), oggetto, TipoTween::Muovi, c, tempo);
    (*t).*asse = true;
    return t;
}
}  // namespace

Ptr VeskoTween::ScalaX(dx::SceneObject* o, float s, float tempo) {
    return ScalaComponente(o, 0, s, tempo);
}
Ptr VeskoTween::ScalaY(dx::SceneObject* o, float s, float tempo) {
    return ScalaComponente(o, 1, s, tempo);
}
Ptr VeskoTween::ScalaZ(dx::SceneObject* o, float s, float tempo) {
    return ScalaComponente(o, 2, s, tempo);
}

Ptr VeskoTween::Muovi(dx::SceneObject* oggetto, dx::Vector3 posizione, float tempo) {
    return Tween::Crea(Scheduler(), oggetto, TipoTween::Muovi, posizione, tempo);
}

Ptr VeskoTween::Muovi(dx::SceneObject* oggetto, std::shared_ptr<CurvaBezier> curva, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Muovi, tempo);
    t->curvaBezierMovimento = std::move(curva);
    return t;
}

Ptr VeskoTween::Muovi(dx::SceneObject* oggetto, const CurvaBezier& curva, float tempo) {
    // The record gets its own copy, so the caller's curve may change or go out of scope. The
    // shared pointer form keeps using the caller's curve.
    return Muovi(oggetto, std::make_shared<CurvaBezier>(curva), tempo);
}

Ptr VeskoTween::MuoviX(dx::SceneObject* o, float c, float tempo) {
    return MuoviComponente(o, &Tween::muoviX, c, tempo);
}
Ptr VeskoTween::MuoviY(dx::SceneObject* o, float c, float tempo) {
    return MuoviComponente(o, &Tween::muoviY, c, tempo);
}
Ptr VeskoTween::MuoviZ(dx::SceneObject* o, float c, float tempo) {
    return MuoviComponente(o, &Tween::muoviZ, c, tempo);
}

Ptr VeskoTween::Ruota(dx::SceneObject* oggetto, dx::Vector3 angoli, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Ruota, tempo);
    // The angles become an orientation, so a full turn equals no turn at all: the tween heads for
    // a pose and does not count revolutions.
    t->valoreQuaternioneDaRaggiungere = dx::Quaternion::Euler(angoli);
    // Angles are taken as local rotation; the quaternion overload leaves this flag false unless
    // SetLocalCoordinate is chained.
    t->localCoordinate = true;
    return t;
}

Ptr VeskoTween::RuotaX(dx::SceneObject* o, float angolo, float tempo) {
    return Ruota(o, dx::Vector3(angolo, 0, 0), tempo);
}
Ptr VeskoTween::RuotaY(dx::SceneObject* o, float angolo, float tempo) {
    return Ruota(o, dx::Vector3(0, angolo, 0), tempo);
}
Ptr VeskoTween::RuotaZ(dx::SceneObject* o, float angolo, float tempo) {
    return Ruota(o, dx::Vector3(0, 0, angolo), tempo);
}

Ptr VeskoTween::Ruota(dx::SceneObject* oggetto, dx::Quaternion rotazione, float tempo) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Ruota, tempo);
    t->valoreQuaternioneDaRaggiungere = rotazione;
    return t;
}

// ---- composite effects ----

Ptr VeskoTween::Punch(dx::SceneObject* oggetto, float s, float s0, float tempo, CurvaAnimazionePtr curva) {
    // s is the target on all three axes and s0 the start, which SetFrom fixes so that it is not
    // read from the object.
    return Punch(oggetto, dx::Vector3(s, s, s), tempo, std::move(curva))->SetFrom(dx::Vector3(s0, s0, s0));
}

Ptr VeskoTween::Punch(dx::SceneObject* oggetto, dx::Vector3 fattore, float tempo, CurvaAnimazionePtr curva) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Punch, fattore, tempo);
    t->cancellaTweenDelloStessoTipo = true;
    t->curvaAnimazione = curva ? std::move(curva) : CurvaAnimazione::Pulse();
    return t;
}

Ptr VeskoTween::Salta(dx::SceneObject* oggetto, dx::Vector3 direzione, float tempo,
                      CurvaAnimazionePtr curva) {
    Ptr t = Tween::Crea(Scheduler(), oggetto, TipoTween::Salto, direzione, tempo);
    t->curvaAnimazione = curva ? std::move(curva) : CurvaAnimazione::Pulse();
    return t;
}

void VeskoTween::Shake(dx::SceneObject* oggetto, float tempoTotale, float magnitudine,
                       std::optional<dx::Vector3> posizioneLocaleIniziale,
                       std::optional<dx::Vector3> modificatoreAssi) {
    constexpr float kTempoPerVibrazione = 0.05f;
    const dx::Vector3 inizio =
        posizioneLocaleIniziale.value_or(oggetto ? oggetto->node().localPosition() : dx::Vector3::zero());
    // Rounded down: 0.52 s gives 10 vibrations of 0.05 s, and 0.03 s gives none, leaving only the
    // return move of the overload below.
    const int vibrazioni = static_cast<int>(tempoTotale / kTempoPerVibrazione);
    Shake(oggetto, vibrazioni, kTempoPerVibrazione, magnitudine, CurvaAnimazione::LineareInversa(), inizio,
          modificatoreAssi);
}

void VeskoTween::Shake(dx::SceneObject* oggetto, int vibrazioni, float tempoPerVibrazione, float magnitudine,
                       CurvaAnimazionePtr curva, std::optional<dx::Vector3> posizioneLocaleIniziale,
                       std::optional<dx::Vector3> modificatoreAssi) {
    // Running moves go first, otherwise they would write the same position as the kicks. The rest
    // position is read after that, where the object was left.
    if (IsTweening(oggetto, TipoTween::Muovi)) Cancella(oggetto, TipoTween::Muovi);
    const dx::Vector3 p =
        posizioneLocaleIniziale.value_or(oggetto ? oggetto->node().localPosition() : dx::Vector3::zero());
    const CurvaAnimazionePtr inviluppo = curva ? std::move(curva) : CurvaAnimazione::LineareInversa();
    const dx::Vector3 m = modificatoreAssi.value_or(dx::Vector3::one());
    // A closing move back to the rest point. With 10 vibrations of 0.05 s the last kick ends at
    // 0.5 s and this one starts at 0.55 s, so it does not overlap them.
    Muovi(oggetto, p, tempoPerVibrazione)
        ->SetLocalCoordinate(true)
        ->SetDelay(static_cast<float>(vibrazioni + 1) * tempoPerVibrazione);
    const CurvaAnimazionePtr impulso = CurvaAnimazione::Pulse();
    for (int i = 0; i < vibrazioni; ++i) {
        // The envelope is sampled at the start of each kick: 4 vibrations read it at 0, 0.25, 0.5
        // and 0.75, never at 1. The loop body needs vibrazioni above 0, so the division is
        // defined.
        const float e = inviluppo->Evaluate(static_cast<float>(i) / static_cast<float>(vibrazioni));
        const dx::Vector3 r = dx::Random::OnUnitSphere();
        // The random direction has length 1 and m scales it per axis, so (1, 0, 1) removes the
        // vertical part. With magnitudine 0.2, direction (0, 1, 0), m all ones and e = 0.5, the
        // kick aims 0.1 above p.
        const dx::Vector3 scarto(m.x * r.x * magnitudine, m.y * r.y * magnitudine, m.z * r.z * magnitudine);
        // All kicks are registered now and told apart by their delays, one after the other.
        // SetFrom makes each start at the rest point instead of wherever the previous one left the
        // object.
        Muovi(oggetto, p + scarto * e, tempoPerVibrazione)
            ->SetLocalCoordinate(true)
            ->SetCurvaAnimazione(impulso)
            ->SetFrom(p)
            ->SetDelay(static_cast<float>(i) * tempoPerVibrazione);
    }
}

void VeskoTween::CameraHitPOV(dx::Camera* telecamera, float fovIniziale, float fovFinale, int vibrazioni,
                              float tempoPerVibrazione, CurvaAnimazionePtr curva) {
    dx::Camera* camera = telecamera ? telecamera : dx::Camera::main();
    if (!camera) {
        dx::Log::Warning("CAMERA SHAKE: Non trovo telecamere!");
        return;
    }
    // A start of 0 means the camera's present field of view. This must come before picco, which is
    // derived from it: 60 with fovFinale 0 gives a peak of 65.
    if (fovIniziale == 0) fovIniziale = camera->fieldOfView;
    const CurvaAnimazionePtr inviluppo = curva ? std::move(curva) : CurvaAnimazione::LineareInversa();
    const float picco = fovFinale == 0 ? fovIniziale + 5 : fovFinale;
    // One callback object shared by every kick of this call; it stops writing once the camera is gone.
    auto scrivi =
        std::make_shared<std::function<void(float)>>([cam = dx::Ref<dx::Camera>(camera)](float fov) {
            if (dx::Camera* c = cam.get()) c->fieldOfView = fov;
        });
    const CurvaAnimazionePtr impulso = CurvaAnimazione::Pulse();
    for (int i = 0; i < vibrazioni; ++i) {
        // Clamping keeps each kick between the start and the peak, whatever curve is passed. From
        // 60 to 65, e = 0.5 aims at 62.5.
        const float e =
            dx::mathf::Clamp01(inviluppo->Evaluate(static_cast<float>(i) / static_cast<float>(vibrazioni)));
        // The camera's own object is the target, so pausing or cancelling by that object reaches
        // these records too.
        Valore(&camera->object(), fovIniziale, fovIniziale + (picco - fovIniziale) * e, tempoPerVibrazione)
            ->SetCurvaAnimazione(impulso)
            ->SetFrom(fovIniziale)
            ->SetDelay(static_cast<float>(i) * tempoPerVibrazione)
            ->SetOnUpdate([scrivi](float fov) { (*scrivi)(fov); });
    }
}
