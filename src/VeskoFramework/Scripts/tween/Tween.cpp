/*
 * Carries one animation record from creation to its completion callback. Crea builds the record
 * and registers it with the scheduler, and the chained setters then adjust it before the first
 * active Update. That Update calls Inizializza, which fixes materials, start values and final
 * targets; later steps wait out the delay, advance the progress, ease it and let Applica write the
 * result. Positions, scales and rotations get the raw eased value, while colour, alpha and volume
 * get it clamped to 0..1. The node pointer and the material lists are cached at initialisation and
 * reused by each step.
 */
#include "VeskoFramework/Scripts/tween/Tween.h"

#include <algorithm>
#include <exception>
#include <string>

#include "VeskoFramework/Scripts/tween/VeskoFrameworkTween.h"
#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

using TipoTween = Tween::TipoTween;

namespace {

// Does not clamp p, so a curve that overshoots carries the value past its target: from 2 to 10
// with p = 1.2 gives 11.6.
template <class V>
V Interpola(V a, V b, float p) {
    return a + (b - a) * p;
}

dx::Vector3 PosizioneAttuale(const dx::SceneNode& n, bool locale) {
    return locale ? n.localPosition() : n.position();
}

}  // namespace

const char* Tween::NomeTipo(TipoTween tipo) {
    switch (tipo) {
        case TipoTween::Default:
            return "Default";
        case TipoTween::Muovi:
            return "Muovi";
        case TipoTween::Scala:
            return "Scala";
        case TipoTween::Ruota:
            return "Ruota";
        case TipoTween::ValoreFloat:
            return "ValoreFloat";
        case TipoTween::Alfa:
            return "Alfa";
        case TipoTween::DelayedCall:
            return "DelayedCall";
        case TipoTween::Punch:
            return "Punch";
        case TipoTween::Colore:
            return "Colore";
        case TipoTween::ValoreVector3:
            return "ValoreVector3";
        case TipoTween::ValoreVector2:
            return "ValoreVector2";
        case TipoTween::Salto:
            return "Salto";
        case TipoTween::Audio:
            return "Audio";
    }
    // Reached only by a number cast to the enum that matches none of the cases above.
    return "Default";
}

// ---- construction ----

Tween::Tween(Chiave, VeskoTween* scheduler, dx::SceneObject* oggetto, TipoTween tipo, float durata)
    : id(scheduler ? scheduler->tweenGenerati : 0),
      tipoTween(tipo),
      oggettoScena(oggetto),
      tempo(durata),
      tempoCreazione(dx::Time::time()),
      veskoTween(scheduler) {}

// Without a scheduler the record is still returned, so a chain of setters after Crea keeps
// working; it is just not added to anything that would step it.
Tween::Ptr Tween::Registra(Ptr tween) {
    if (VeskoTween* scheduler = tween->veskoTween.get()) {
        scheduler->AggiungiTween(tween);
    } else {
        dx::Log::Warning("VESKO TWEEN: Vai in PLAY mode!");
    }
    return tween;
}

// The record must be owned by a shared_ptr from the start, because each setter returns
// shared_from_this().
Tween::Ptr Tween::Crea(VeskoTween* scheduler, dx::SceneObject* oggetto, TipoTween tipo, float durata) {
    return Registra(std::make_shared<Tween>(Chiave{}, scheduler, oggetto, tipo, durata));
}

Tween::Ptr Tween::Crea(VeskoTween* scheduler, dx::SceneObject* oggetto, TipoTween tipo, float valore,
                       float durata) {
    auto t = std::make_shared<Tween>(Chiave{}, scheduler, oggetto, tipo, durata);
    // The target is stored before Registra, so the scheduler receives a record whose target is
    // already set.
    t->valoreFloatDaRaggiungere = valore;
    return Registra(std::move(t));
}

Tween::Ptr Tween::Crea(VeskoTween* scheduler, dx::SceneObject* oggetto, TipoTween tipo, dx::Vector3 valore,
                       float durata) {
    auto t = std::make_shared<Tween>(Chiave{}, scheduler, oggetto, tipo, durata);
    t->valoreVector3DaRaggiungere = valore;
    return Registra(std::move(t));
}

Tween::Ptr Tween::Crea(VeskoTween* scheduler, dx::SceneObject* oggetto, TipoTween tipo, dx::Vector2 valore,
                       float durata) {
    auto t = std::make_shared<Tween>(Chiave{}, scheduler, oggetto, tipo, durata);
    t->valoreVector2DaRaggiungere = valore;
    return Registra(std::move(t));
}

// ---- setters ----

Tween::Ptr Tween::SetCurvaAnimazione(CurvaAnimazionePtr c) {
    // An empty pointer is allowed and means linear progress, since Update skips the evaluation
    // when there is no curve.
    curvaAnimazione = std::move(c);
    return shared_from_this();
}
Tween::Ptr Tween::SetCurvaAnimazione(const dx::AnimationCurve& c) {
    // Takes its own copy, so later changes to the caller's curve do not reach the running tween.
    curvaAnimazione = std::make_shared<const dx::AnimationCurve>(c);
    return shared_from_this();
}
Tween::Ptr Tween::SetCurvaAnimazione(TipoCurvaAnimazione tipo) {
    curvaAnimazione = CurvaAnimazione::TipoCurva(tipo);
    return shared_from_this();
}
Tween::Ptr Tween::SetRunOnFixedStep(bool v) {
    runOnFixedStep = v;
    return shared_from_this();
}
Tween::Ptr Tween::SetOnStart(Evento e) {
    eventoOnStart = std::move(e);
    return shared_from_this();
}
Tween::Ptr Tween::SetOnComplete(Evento e) {
    eventoOnComplete = std::move(e);
    return shared_from_this();
}
Tween::Ptr Tween::SetOnCancel(Evento e) {
    eventoOnCancel = std::move(e);
    return shared_from_this();
}
// The delay is counted with the same scaled or unscaled time that GetDeltaTime returns for this
// record.
Tween::Ptr Tween::SetDelay(float d) {
    delay = d;
    return shared_from_this();
}
Tween::Ptr Tween::SetIgnoreTimeScale(bool v) {
    usaUnscaledTimeScale = v;
    return shared_from_this();
}
Tween::Ptr Tween::SetCancellaTweenSimili(bool v) {
    cancellaTweenDelloStessoTipo = v;
    return shared_from_this();
}
// The SetFrom overloads share one flag, and that flag stops the start value from being read from
// the scene. Use the overload that matches the tween's type: a float for alpha, single-axis moves,
// volume and float values, a vector for full moves and scales.
Tween::Ptr Tween::SetFrom(float v) {
    valoreFloatIniziale = v;
    hasSetFrom = true;
    return shared_from_this();
}
Tween::Ptr Tween::SetFrom(dx::Vector3 v) {
    valoreVector3Iniziale = v;
    hasSetFrom = true;
    return shared_from_this();
}
Tween::Ptr Tween::SetFrom(dx::Quaternion v) {
    valoreQuaternioneIniziale = v;
    hasSetFrom = true;
    return shared_from_this();
}
Tween::Ptr Tween::SetFrom(dx::Color v) {
    valoreColoreIniziale = v;
    hasSetFrom = true;
    return shared_from_this();
}
Tween::Ptr Tween::SetLocalCoordinate(bool v) {
    localCoordinate = v;
    return shared_from_this();
}
Tween::Ptr Tween::SetAdditivo(bool v) {
    isAdditivo = v;
    return shared_from_this();
}
// Only records the wish. The search for another tween of this type on the same object happens in
// Inizializza, so what counts is what is registered at that time.
Tween::Ptr Tween::SetIgnoraSeIsTweening(TipoTween tipo, bool ignora) {
    ignoraSeIsTweening = ignora;
    tipoTweenDaControllare = tipo;
    return shared_from_this();
}
Tween::Ptr Tween::SetNonCancellabile(bool v) {
    nonCancellabile = v;
    return shared_from_this();
}
Tween::Ptr Tween::SetSharedMaterial(bool v) {
    usaSharedMaterial = v;
    return shared_from_this();
}
Tween::Ptr Tween::SetAgisceSuiChildren(bool v) {
    agisceSuiChildren = v;
    return shared_from_this();
}
// A paused record is not initialised by Update, so its start values are read when it first runs
// and not when it was created.
Tween::Ptr Tween::SetIniziaInPausa(bool v) {
    inPausa = v;
    return shared_from_this();
}
Tween::Ptr Tween::SetNonEliminareOnComplete(bool v) {
    eliminaOnComplete = v;
    return shared_from_this();
}

// ---- state ----

bool Tween::IsRegistrato() const {
    VeskoTween* s = veskoTween.get();
    return s && s->IsRegistrato(this);
}

float Tween::GetDeltaTime() const {
    // The scheduler's own step times take precedence; the platform clock is used when the record
    // has no scheduler.
    if (VeskoTween* s = veskoTween.get()) return usaUnscaledTimeScale ? s->unscaledDeltaTime : s->deltaTime;
    return usaUnscaledTimeScale ? dx::Time::unscaledDeltaTime() : dx::Time::deltaTime();
}

void Tween::Cancella(bool chiamaEventoOnCancel) {
    // A protected record also skips its cancel event, so the callback does not report a
    // cancellation that did not take place.
    if (nonCancellabile) return;
    if (chiamaEventoOnCancel) Cancellato();
    if (VeskoTween* s = veskoTween.get()) s->RimuoviTween(this);
}

void Tween::Cancellato() {
    if (eventoOnCancel) eventoOnCancel();
}

void Tween::Completato() {
    // The callback runs while the record is still registered, so code in it that searches for
    // tweens on this object can still find this one.
    if (eventoOnComplete) eventoOnComplete();
    if (eliminaOnComplete) {
        if (VeskoTween* s = veskoTween.get()) s->RimuoviTween(this);
    } else {
        // The record is not removed here, only marked; from then on Update returns at its first
        // test.
        prontoPerEssereEliminato = true;
    }
}

void Tween::RimuoviTweenUguali() {
    VeskoTween* s = veskoTween.get();
    if (!s) return;
    // Target and type are copied to locals because this record matches the test too and may be
    // cancelled during the walk.
    dx::SceneObject* target = oggettoScena.get();
    const TipoTween tipo = tipoTween;
    s->CamminaAllIndietro([&](Tween& t, int) {
        if (t.oggettoScena.get() == target && t.tipoTween == tipo) t.Cancella(true);
    });
}

std::string Tween::TestoStampa() const {
    dx::SceneObject* o = oggettoScena.get();
    // A move on an object named Cubo prints "Cubo  di Tipo Muovi"; a destroyed object prints as
    // "null".
    return std::string(o ? o->name() : std::string("null")) + "  di Tipo " + NomeTipo(tipoTween);
}

void Tween::Stampa() const {
    dx::Log::Info(TestoStampa());
}

Tween::Ptr Tween::Play() {
    // Initialises at once instead of at the first step, and Update then skips it. Initialisation
    // is meant to run once per record, because additive, Punch and Salto targets are converted in
    // place and a second run would convert them again.
    Inizializza();
    return shared_from_this();
}

// ---- the step ----

void Tween::Update() {
    if (prontoPerEssereEliminato) return;
    // This comes before the type is looked at, so float, vector and delayed-call records need a
    // live object as well. It also comes before the pause test, so a paused record does not
    // outlive its object unnoticed.
    if (oggettoScena == nullptr) {
        Cancella(true);
        return;
    }
    if (inPausa) return;
    // Initialising this late lets the setters chained after Crea take effect.
    if (!inizializzato) {
        Inizializza();
        // Inizializza may have cancelled this record because another tween was running. The
        // scheduler test is needed because a record without one is never registered and should
        // still go on.
        if (!IsRegistrato() && veskoTween != nullptr) return;
    }
    deltaTime = GetDeltaTime();
    // The start values were already read above, before the wait. Excess time is not carried over:
    // with a delay of 0.25 and steps of 0.1 three steps are spent waiting, and the fourth begins
    // the animation from progress 0.
    if (delayTrascorso < delay) {
        delayTrascorso += deltaTime;
        return;
    }
    if (tipoTween == TipoTween::DelayedCall) {
        if (delayedCall) {
            // Exceptions from the user's function are logged and stopped here, so the record still
            // completes and the call is not repeated on the next step.
            try {
                delayedCall();
            } catch (const std::exception& e) {
                dx::Log::Error(std::string("VESKO TWEEN: DelayedCall: ") + e.what());
            } catch (...) {
                dx::Log::Error("VESKO TWEEN: DelayedCall: eccezione sconosciuta");
            }
        }
        completato = true;
    }
    if (!eventoOnStartInvocato && eventoOnStart) {
        eventoOnStart();
        eventoOnStartInvocato = true;
    }
    // Read before the progress is advanced, so the final value is applied in one step and
    // completion is reported in the next. With a duration of 0.2 and steps of 0.1 the progress is
    // 0.5, then 1, and the third step calls Completato. A delayed call has set the flag just above
    // and completes in this same step.
    const bool c = completato;
    // The fixed step length was captured in Inizializza and drives only the progress; the delay
    // above counts deltaTime in both modes.
    const float passo = runOnFixedStep ? fixedDeltaTime : deltaTime;
    // A zero (or negative) duration jumps to the end instead of dividing by zero.
    percentualeProgresso += tempo > 0 ? passo / tempo : 1.0f;
    if (c) {
        Completato();
        return;
    }
    // The clamp makes the last step evaluate the curve at exactly 1, however large the frame was,
    // so the tween ends on the curve's end value.
    if (percentualeProgresso >= 1) {
        percentualeProgresso = 1;
        completato = true;
    }
    float p = percentualeProgresso;
    if (curvaAnimazione) p = curvaAnimazione->Evaluate(p);
    // Both forms are passed because a curve may leave 0..1. BackOut at progress 0.75 gives about
    // 1.1977: a move overshoots its target by that much, while a colour is held at 1.
    Applica(p, dx::mathf::Clamp01(p));
    if (eventoOnUpdate) eventoOnUpdate();
}

void Tween::Applica(float p, float g) {
    // nodoScena is a raw pointer, so it is used only while the weak handle still finds the object.
    // The event called earlier in the step may have destroyed it.
    dx::SceneNode* n = oggettoScena != nullptr ? nodoScena : nullptr;
    switch (tipoTween) {
        case TipoTween::Muovi:
            // A path replaces the start and target points altogether. An overshooting curve
            // extrapolates it beyond its end points.
            valoreVector3Tweening = curvaBezierMovimento
                                        ? curvaBezierMovimento->GetPosizione(p)
                                        : Interpola(valoreVector3Iniziale, valoreVector3DaRaggiungere, p);
            if (n)
                localCoordinate ? n->SetLocalPosition(valoreVector3Tweening)
                                : n->SetPosition(valoreVector3Tweening);
            break;
        case TipoTween::Scala:
        // The Punch target was turned into an absolute scale in InizializzaValoriIniziali. The way
        // back comes from the curve: Pulse returns to 0 and so to the start scale, while a curve
        // ending at 1 leaves the object at the target scale.
        case TipoTween::Punch:
            valoreVector3Tweening = Interpola(valoreVector3Iniziale, valoreVector3DaRaggiungere, p);
            if (n) n->SetLocalScale(valoreVector3Tweening);
            break;
        case TipoTween::Salto:
            valoreVector3Tweening = Interpola(valoreVector3Iniziale, valoreVector3DaRaggiungere, p);
            if (n)
                localCoordinate ? n->SetLocalPosition(valoreVector3Tweening)
                                : n->SetPosition(valoreVector3Tweening);
            break;
        case TipoTween::Ruota:
            // The unclamped form keeps overshooting curves effective for rotations as well.
            valoreQuaternioneTweening =
                dx::Quaternion::SlerpUnclamped(valoreQuaternioneIniziale, valoreQuaternioneDaRaggiungere, p);
            if (n)
                localCoordinate ? n->SetLocalRotation(valoreQuaternioneTweening)
                                : n->SetRotation(valoreQuaternioneTweening);
            break;
        case TipoTween::ValoreFloat:
            valoreFloatTweening = Interpola(valoreFloatIniziale, valoreFloatDaRaggiungere, p);
            if (eventoOnUpdateFloat) eventoOnUpdateFloat(valoreFloatTweening);
            break;
        case TipoTween::ValoreVector3:
            valoreVector3Tweening = Interpola(valoreVector3Iniziale, valoreVector3DaRaggiungere, p);
            if (eventoOnUpdateVector3) eventoOnUpdateVector3(valoreVector3Tweening);
            break;
        case TipoTween::ValoreVector2:
            valoreVector2Tweening = Interpola(valoreVector2Iniziale, valoreVector2DaRaggiungere, p);
            if (eventoOnUpdateVector2) eventoOnUpdateVector2(valoreVector2Tweening);
            break;
        case TipoTween::Colore:
            ApplicaColore(g);
            break;
        case TipoTween::Alfa:
            ApplicaAlfa(g);
            break;
        case TipoTween::Audio:
            // Uses the clamped factor, which keeps the volume between its start and target values.
            valoreFloatTweening = Interpola(valoreFloatIniziale, valoreFloatDaRaggiungere, g);
            if (SorgenteAudio* a = audioSource.get()) a->SetVolume(valoreFloatTweening);
            break;
        case TipoTween::Default:
        case TipoTween::DelayedCall:
            break;
    }
}

void Tween::ApplicaColore(float g) {
    // There is one target but a separate start for each material, so differently coloured
    // materials converge on the same colour.
    const dx::Color fine = valoreColoreDaRaggiungere;
    valoreColoreTweening = Interpola(valoreColoreIniziale, fine, g);
    if (myMaterial) VeskoFrameworkTween::SetColore(myMaterial.get(), valoreColoreTweening);
    if (elementoGrafico) {
        if (!elementoGrafico->IsRenderer()) {
            elementoGrafico->SetColore(valoreColoreTweening);
        } else {
            // The two lists are filled separately; the shorter length bounds the loop so that
            // neither is read past its end.
            const std::size_t n =
                std::min(listaMaterialiSulRenderer.size(), listaValoriColoriIniziali.size());
            for (std::size_t i = 0; i < n; ++i) {
                listaValoriColoriTweening[i] = Interpola(listaValoriColoriIniziali[i], fine, g);
                VeskoFrameworkTween::SetColore(listaMaterialiSulRenderer[i].get(),
                                               listaValoriColoriTweening[i]);
            }
        }
    }
    if (agisceSuiChildren) {
        for (std::size_t k = 0; k < listaElementiGraficiChildren.size(); ++k) {
            ElementoGrafico& e = listaElementiGraficiChildren[k];
            // The children lists run in parallel: index k means the same element in each of them,
            // as set up by InizializzaChildren.
            const auto& inizio = listaValoriColoriInizialiChildren[k];
            auto& corrente = listaValoriColoriTweeningChildren[k];
            // An element with no start values, such as a renderer without materials, has no entry
            // 0 to read or write.
            if (inizio.empty()) continue;
            if (!e.IsRenderer()) {
                corrente[0] = Interpola(inizio[0], fine, g);
                e.SetColore(corrente[0], !usaSharedMaterial);
            } else {
                // Uses the materials gathered at initialisation, so the renderer is not asked for
                // them again on each step.
                const auto& materiali = listaMaterialiSulRendererChildren[k];
                const std::size_t n = std::min(materiali.size(), inizio.size());
                for (std::size_t j = 0; j < n; ++j) {
                    corrente[j] = Interpola(inizio[j], fine, g);
                    VeskoFrameworkTween::SetColore(materiali[j].get(), corrente[j]);
                }
            }
        }
    }
    // The callback gets the record's single colour, not the values of the separate materials or
    // children.
    if (eventoOnUpdateColor) eventoOnUpdateColor(valoreColoreTweening);
}

void Tween::ApplicaAlfa(float g) {
    const float fine = valoreFloatDaRaggiungere;
    // This single value serves the lone material and the non-renderer element. Renderer materials
    // fade from their own alphas: from 1 and 0.4 towards 0, halfway through they are at 0.5 and
    // 0.2.
    valoreFloatTweening = Interpola(valoreFloatIniziale, fine, g);
    if (myMaterial) VeskoFrameworkTween::SetAlpha(myMaterial.get(), valoreFloatTweening);
    if (elementoGrafico) {
        if (!elementoGrafico->IsRenderer()) {
            elementoGrafico->SetAlpha(valoreFloatTweening);
        } else {
            const std::size_t n = std::min(listaMaterialiSulRenderer.size(), listaValoriFloatIniziali.size());
            for (std::size_t i = 0; i < n; ++i) {
                listaValoriFloatTweening[i] = Interpola(listaValoriFloatIniziali[i], fine, g);
                VeskoFrameworkTween::SetAlpha(listaMaterialiSulRenderer[i].get(), listaValoriFloatTweening[i],
                                              nomeProprietaColore);
            }
        }
    }
    if (agisceSuiChildren) {
        for (std::size_t k = 0; k < listaElementiGraficiChildren.size(); ++k) {
            ElementoGrafico& e = listaElementiGraficiChildren[k];
            const auto& inizio = listaValoriFloatInizialiChildren[k];
            auto& corrente = listaValoriFloatTweeningChildren[k];
            if (inizio.empty()) continue;
            if (!e.IsRenderer()) {
                corrente[0] = Interpola(inizio[0], fine, g);
                e.SetAlpha(corrente[0], !usaSharedMaterial);
            } else {
                const auto& materiali = listaMaterialiSulRendererChildren[k];
                const std::size_t n = std::min(materiali.size(), inizio.size());
                for (std::size_t j = 0; j < n; ++j) {
                    corrente[j] = Interpola(inizio[j], fine, g);
                    VeskoFrameworkTween::SetAlpha(materiali[j].get(), corrente[j], nomeProprietaColore);
                }
            }
        }
    }
}

// ---- initialisation ----

void Tween::Inizializza() {
    VeskoTween* s = veskoTween.get();
    // Comes before the search below, so a similar tween taken off here no longer counts there as
    // running.
    if (cancellaTweenDelloStessoTipo && s) s->RimuoviSilenziosamente(oggettoScena.get(), &tipoTween, this);
    if (ignoraSeIsTweening && s && oggettoScena != nullptr) {
        bool altro = false;
        // The walk only sets a flag and the cancelling waits until it is over, so the registry is
        // not changed while it is being walked.
        s->PerOgniRegistrato([&](const Tween& t) {
            if (&t != this && t.tipoTween == tipoTweenDaControllare &&
                t.oggettoScena.get() == oggettoScena.get())
                altro = true;
        });
        if (altro) {
            Cancella(false);
            // A non-cancellable record is still registered after Cancella and goes on to
            // initialise normally.
            if (!IsRegistrato()) return;
        }
    }
    fixedDeltaTime = dx::Time::fixedDeltaTime();
    dx::SceneObject* o = oggettoScena.get();
    nodoScena = o ? &o->node() : nullptr;
    // The order matters: the first two calls gather the materials and size the value lists, and
    // the third fills them with start values. The target calculations below in turn need those
    // start values.
    InizializzaMateriali();
    InizializzaChildren();
    InizializzaValoriIniziali();
    if (nodoScena && (muoviX || muoviY || muoviZ)) {
        // A single-axis move becomes a full vector move whose other axes end where they start.
        // From (1, 2, 3) with muoviX and a target of 5 the end is (5, 2, 3), so y and z are held
        // at their start values while the tween runs.
        dx::Vector3 fine = valoreVector3Iniziale;
        if (muoviX) fine.x = valoreFloatDaRaggiungere;
        if (muoviY) fine.y = valoreFloatDaRaggiungere;
        if (muoviZ) fine.z = valoreFloatDaRaggiungere;
        valoreVector3DaRaggiungere = fine;
    }
    if (isAdditivo) {
        // Turns the offset into an absolute target: start (1, 0, 0) plus (0, 2, 0) gives (1, 2,
        // 0). Float and colour targets are not touched by the additive setting.
        valoreVector3DaRaggiungere = valoreVector3Iniziale + valoreVector3DaRaggiungere;
        valoreQuaternioneDaRaggiungere = valoreQuaternioneIniziale * valoreQuaternioneDaRaggiungere;
    }
    inizializzato = true;
}

void Tween::InizializzaMateriali() {
    if (!elementoGrafico || !elementoGrafico->IsRenderer()) return;
    // Holds either the shared materials or the renderer's own instances, as usaSharedMaterial
    // decides. The list is kept for the whole tween, so the steps write to the same material
    // objects.
    listaMaterialiSulRenderer = elementoGrafico->MaterialiRenderer(usaSharedMaterial);
    numeroMaterialiPresentiSulRenderer = static_cast<std::int32_t>(listaMaterialiSulRenderer.size());
    const std::size_t n = listaMaterialiSulRenderer.size();
    // Only the lists of this tween's type are sized; the others stay as they were and are not read
    // by the steps.
    if (tipoTween == TipoTween::Colore) {
        listaValoriColoriIniziali.assign(n, dx::Color::clear());
        listaValoriColoriTweening.assign(n, dx::Color::clear());
    } else if (tipoTween == TipoTween::Alfa) {
        listaValoriFloatIniziali.assign(n, 0.0f);
        listaValoriFloatTweening.assign(n, 0.0f);
    }
}

void Tween::InizializzaChildren() {
    if (!agisceSuiChildren) return;
    listaElementiGraficiChildren = ElementiGraficiNellaGerarchia(oggettoScena.get());
    const std::size_t n = listaElementiGraficiChildren.size();
    // Each list gets one slot per element even if it stays empty, so index k is valid in all of
    // them.
    listaMaterialiSulRendererChildren.assign(n, {});
    listaValoriColoriInizialiChildren.assign(n, {});
    listaValoriColoriTweeningChildren.assign(n, {});
    listaValoriFloatInizialiChildren.assign(n, {});
    listaValoriFloatTweeningChildren.assign(n, {});
    for (std::size_t k = 0; k < n; ++k) {
        const ElementoGrafico& e = listaElementiGraficiChildren[k];
        // The material count is 1 for elements that are not renderers. The lower bound of 0
        // matters because a negative count converted to size_t would ask for a huge list.
        const std::size_t m = static_cast<std::size_t>(std::max(0, e.numeroMaterialiApplicati()));
        if (tipoTween == TipoTween::Colore) {
            listaValoriColoriInizialiChildren[k].assign(m, dx::Color::clear());
            listaValoriColoriTweeningChildren[k].assign(m, dx::Color::clear());
        } else if (tipoTween == TipoTween::Alfa) {
            listaValoriFloatInizialiChildren[k].assign(m, 0.0f);
            listaValoriFloatTweeningChildren[k].assign(m, 0.0f);
        }
        if (e.IsRenderer()) listaMaterialiSulRendererChildren[k] = e.MaterialiRenderer(usaSharedMaterial);
    }
}

void Tween::InizializzaValoriIniziali() {
    const bool locale = localCoordinate;
    dx::SceneNode* n = nodoScena;
    const bool renderer = elementoGrafico && elementoGrafico->IsRenderer();
    // With a given start nothing is read from the renderer or the children. Their lists are filled
    // with that one value and they are painted at once, so the start look is already visible
    // during the delay.
    if (hasSetFrom) {
        if (tipoTween == TipoTween::Colore) {
            if (renderer) {
                std::fill(listaValoriColoriIniziali.begin(), listaValoriColoriIniziali.end(),
                          valoreColoreIniziale);
                for (auto& m : listaMaterialiSulRenderer)
                    VeskoFrameworkTween::SetColore(m.get(), valoreColoreIniziale);
            }
            if (agisceSuiChildren)
                for (std::size_t k = 0; k < listaElementiGraficiChildren.size(); ++k) {
                    auto& inizio = listaValoriColoriInizialiChildren[k];
                    std::fill(inizio.begin(), inizio.end(), valoreColoreIniziale);
                    listaElementiGraficiChildren[k].SetColore(valoreColoreIniziale, !usaSharedMaterial);
                }
        } else if (tipoTween == TipoTween::Alfa) {
            if (renderer) {
                std::fill(listaValoriFloatIniziali.begin(), listaValoriFloatIniziali.end(),
                          valoreFloatIniziale);
                for (auto& m : listaMaterialiSulRenderer)
                    VeskoFrameworkTween::SetAlpha(m.get(), valoreFloatIniziale, nomeProprietaColore);
            }
            if (agisceSuiChildren)
                for (std::size_t k = 0; k < listaElementiGraficiChildren.size(); ++k) {
                    auto& inizio = listaValoriFloatInizialiChildren[k];
                    std::fill(inizio.begin(), inizio.end(), valoreFloatIniziale);
                    listaElementiGraficiChildren[k].SetAlpha(valoreFloatIniziale, !usaSharedMaterial,
                                                             nomeProprietaColore);
                }
        } else if (tipoTween == TipoTween::Muovi && n && (muoviX || muoviY || muoviZ)) {
            // Takes the current position and replaces only the chosen axes. At (1, 2, 3) with
            // muoviX and a start of 0 the tween begins at (0, 2, 3), and Inizializza then derives
            // the target from that.
            dx::Vector3 inizio = PosizioneAttuale(*n, locale);
            if (muoviX) inizio.x = valoreFloatIniziale;
            if (muoviY) inizio.y = valoreFloatIniziale;
            if (muoviZ) inizio.z = valoreFloatIniziale;
            valoreVector3Iniziale = inizio;
        }
        // Leaving here also skips the Punch and Salto conversions below, so with a given start
        // their targets are used as absolute values.
        return;
    }
    switch (tipoTween) {
        case TipoTween::Muovi:
            if (n) valoreVector3Iniziale = PosizioneAttuale(*n, locale);
            break;
        case TipoTween::Scala:
            if (n) valoreVector3Iniziale = n->localScale();
            break;
        case TipoTween::Audio:
            // Without a live source the start value already stored in the record stays.
            if (SorgenteAudio* a = audioSource.get()) valoreFloatIniziale = a->volume();
            break;
        case TipoTween::Punch:
            if (n) {
                valoreVector3Iniziale = n->localScale();
                // The given vector is a factor per axis: a scale of (2, 2, 2) with a factor of 1.5
                // on each axis peaks at (3, 3, 3).
                valoreVector3DaRaggiungere =
                    dx::Vector3::Scale(valoreVector3Iniziale, valoreVector3DaRaggiungere);
            }
            break;
        case TipoTween::Ruota:
            if (n) valoreQuaternioneIniziale = locale ? n->localRotation() : n->rotation();
            break;
        case TipoTween::Salto:
            if (n) {
                valoreVector3Iniziale = PosizioneAttuale(*n, locale);
                // The given vector is an offset from the current position and becomes the absolute
                // far point of the jump.
                valoreVector3DaRaggiungere = valoreVector3Iniziale + valoreVector3DaRaggiungere;
            }
            break;
        case TipoTween::Colore: {
            // A record painting a renderer or a subtree has no single start colour of its own; it takes
            // the first painted material's (or element's), so the colour callback starts from the colour
            // actually on screen rather than from transparent black.
            bool primo = false;
            if (myMaterial) {
                valoreColoreIniziale = VeskoFrameworkTween::GetColore(myMaterial.get());
                primo = true;
            }
            if (elementoGrafico && !renderer) {
                valoreColoreIniziale = elementoGrafico->GetColore();
                primo = true;
            }
            if (renderer) {
                listaValoriColoriIniziali = elementoGrafico->GetColori();
                // Brings the start list to the length of the cached material list, so both can be
                // indexed together; entries that could not be read begin as white.
                listaValoriColoriIniziali.resize(listaMaterialiSulRenderer.size(), dx::Color::white());
                listaValoriColoriTweening = listaValoriColoriIniziali;
                // A lone material or element read above takes precedence over the renderer's first
                // material.
                if (!primo)
                    valoreColoreIniziale =
                        listaValoriColoriIniziali.empty() ? dx::Color::white() : listaValoriColoriIniziali[0];
                primo = true;
            }
            if (agisceSuiChildren) {
                for (std::size_t k = 0; k < listaElementiGraficiChildren.size(); ++k) {
                    auto& inizio = listaValoriColoriInizialiChildren[k];
                    std::vector<dx::Color> letti = listaElementiGraficiChildren[k].GetColori();
                    // Copies only as far as both lists reach, so the size set by
                    // InizializzaChildren stays; entries with no colour read keep transparent
                    // black.
                    for (std::size_t j = 0; j < inizio.size() && j < letti.size(); ++j) inizio[j] = letti[j];
                    listaValoriColoriTweeningChildren[k] = inizio;
                    // The first child that has start values supplies the record's own start
                    // colour, and only if no earlier source did.
                    if (!primo && !inizio.empty()) {
                        valoreColoreIniziale = inizio[0];
                        primo = true;
                    }
                }
                if (!primo) valoreColoreIniziale = dx::Color::white();
            }
            break;
        }
        case TipoTween::Alfa: {
            bool primo = false;
            if (myMaterial) {
                valoreFloatIniziale = VeskoFrameworkTween::GetAlpha(myMaterial.get());
                primo = true;
            }
            if (elementoGrafico && !renderer) {
                valoreFloatIniziale = elementoGrafico->GetAlpha();
                primo = true;
            }
            if (renderer) {
                // Reads the alphas through the shared list, which makes no new copies, while the
                // steps write to the list cached in InizializzaMateriali. The named property
                // applies to both, so the value read is the one later animated.
                const auto condivisi = elementoGrafico->MaterialiRenderer(true);
                for (std::size_t i = 0; i < listaValoriFloatIniziali.size() && i < condivisi.size(); ++i)
                    listaValoriFloatIniziali[i] =
                        VeskoFrameworkTween::GetAlpha(condivisi[i].get(), nomeProprietaColore);
                listaValoriFloatTweening = listaValoriFloatIniziali;
                // With an empty material list the record keeps the start value it already holds.
                if (!primo && !listaValoriFloatIniziali.empty())
                    valoreFloatIniziale = listaValoriFloatIniziali[0];
                primo = true;
            }
            if (agisceSuiChildren)
                for (std::size_t k = 0; k < listaElementiGraficiChildren.size(); ++k) {
                    const ElementoGrafico& e = listaElementiGraficiChildren[k];
                    auto& inizio = listaValoriFloatInizialiChildren[k];
                    if (e.IsRenderer()) {
                        const auto condivisi = e.MaterialiRenderer(true);
                        for (std::size_t j = 0; j < inizio.size() && j < condivisi.size(); ++j)
                            inizio[j] =
                                VeskoFrameworkTween::GetAlpha(condivisi[j].get(), nomeProprietaColore);
                    } else if (!inizio.empty()) {
                        inizio[0] = e.GetAlpha();
                    }
                    listaValoriFloatTweeningChildren[k] = inizio;
                    if (!primo && !inizio.empty()) {
                        valoreFloatIniziale = inizio[0];
                        primo = true;
                    }
                }
            break;
        }
        // These types have no scene state to read; value tweens start from what the record already
        // holds.
        case TipoTween::Default:
        case TipoTween::ValoreFloat:
        case TipoTween::ValoreVector3:
        case TipoTween::ValoreVector2:
        case TipoTween::DelayedCall:
            break;
    }
}
