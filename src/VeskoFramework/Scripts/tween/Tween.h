#pragma once
// One running animation, created by a VeskoTween creation function and configured with chained
// setters in the same frame:
//
//   auto t = VeskoTween::Valore(oggetto, dx::Vector2{4, 0}, dx::Vector2::zero(), 0.6f)
//                ->SetCurvaAnimazione(TipoCurvaAnimazione::Logaritmica)
//                ->SetOnUpdate([&](dx::Vector2 v) { velocita = v; });
//
// Lifetime: records are shared (std::shared_ptr). The scheduler holds one reference while the record is
// registered; callers may keep theirs for as long as they like (queries and Cancella on a record that
// has left the scheduler are harmless). A record is never restarted or reused.
//
// Each step (Update): stop when kept after completion; cancel (with the cancel callback) when the
// target object is gone; stop while paused; initialise at the first step (start values are read from
// the scene then, unless SetFrom gave them); count the delay; run the start callback once; advance
// the progress by frame time over duration; the step after the one that reaches 1 runs the
// completion callback and unregisters the record. The curve maps progress p (an overshooting curve
// takes positions, scales and rotations past their ends); colours, alphas and volume use p clamped
// to [0, 1].
//
// Callbacks may create, pause or cancel records, this one included. Only a DelayedCall's call is
// guarded: its exception is logged and the record completes. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "VeskoFramework/Scripts/tween/CurvaAnimazione.h"
#include "VeskoFramework/Scripts/tween/CurvaBezier.h"
#include "VeskoFramework/Scripts/tween/ElementoGrafico.h"
#include "VeskoFramework/Scripts/tween/SorgenteAudio.h"
#include "platform/core/EventSlot.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"

class VeskoTween;

namespace vesko_detail {

// The decayed type of a callable's only parameter, void for none (lambdas, std::function, pointers).
template <class F>
struct ParametroDi : ParametroDi<decltype(&F::operator())> {};
template <class R>
struct ParametroDi<R (*)()> {
    using Tipo = void;
};
template <class R, class A>
struct ParametroDi<R (*)(A)> {
    using Tipo = std::remove_cvref_t<A>;
};
template <class C, class R>
struct ParametroDi<R (C::*)()> : ParametroDi<R (*)()> {};
template <class C, class R>
struct ParametroDi<R (C::*)() const> : ParametroDi<R (*)()> {};
template <class C, class R>
struct ParametroDi<R (C::*)() noexcept> : ParametroDi<R (*)()> {};
template <class C, class R>
struct ParametroDi<R (C::*)() const noexcept> : ParametroDi<R (*)()> {};
template <class C, class R, class A>
struct ParametroDi<R (C::*)(A)> : ParametroDi<R (*)(A)> {};
template <class C, class R, class A>
struct ParametroDi<R (C::*)(A) const> : ParametroDi<R (*)(A)> {};
template <class C, class R, class A>
struct ParametroDi<R (C::*)(A) noexcept> : ParametroDi<R (*)(A)> {};
template <class C, class R, class A>
struct ParametroDi<R (C::*)(A) const noexcept> : ParametroDi<R (*)(A)> {};
template <class R>
struct ParametroDi<R (*)() noexcept> : ParametroDi<R (*)()> {};
template <class R, class A>
struct ParametroDi<R (*)(A) noexcept> : ParametroDi<R (*)(A)> {};

}  // namespace vesko_detail

// A progress fraction with an event; a data record for behaviours that fire events along an
// animation. The tween engine itself does not read it.
struct EventoAnimazione {
    float percentualeProgresso = 0;
    dx::EventSlot<> evento;
};

class Tween : public std::enable_shared_from_this<Tween> {
    struct Chiave {
        explicit Chiave() = default;
    };

  public:
    enum class TipoTween : std::int32_t {
        Default = 0,
        Muovi = 1,
        Scala = 2,
        Ruota = 3,
        ValoreFloat = 4,
        Alfa = 5,
        DelayedCall = 6,
        Punch = 7,
        Colore = 8,
        ValoreVector3 = 9,
        ValoreVector2 = 10,
        Salto = 11,
        Audio = 12,
    };
    static const char* NomeTipo(TipoTween tipo);

    using Ptr = std::shared_ptr<Tween>;
    using Evento = std::function<void()>;

    // ---- fields (public, like every record of the framework) ----
    std::int32_t id = 0;  // the scheduler's tweenGenerati at construction; informative
    TipoTween tipoTween = TipoTween::Default;
    dx::Ref<dx::SceneObject> oggettoScena;
    dx::SceneNode* nodoScena = nullptr;  // taken at initialisation; valid while oggettoScena lives
    float tempo = 0;                     // duration, seconds
    float tempoCreazione = 0;            // scaled app time at construction
    std::shared_ptr<CurvaBezier> curvaBezierMovimento;
    bool muoviX = false, muoviY = false, muoviZ = false;
    dx::Vector3 valoreVector3Iniziale, valoreVector3Tweening, valoreVector3DaRaggiungere;
    dx::Vector2 valoreVector2Iniziale, valoreVector2Tweening, valoreVector2DaRaggiungere;
    float valoreFloatIniziale = 0, valoreFloatTweening = 0, valoreFloatDaRaggiungere = 0;
    std::vector<float> listaValoriFloatIniziali;  // per material
    std::vector<float> listaValoriFloatTweening;
    std::vector<std::vector<float>> listaValoriFloatInizialiChildren;  // per child, per material
    std::vector<std::vector<float>> listaValoriFloatTweeningChildren;
    dx::Quaternion valoreQuaternioneIniziale, valoreQuaternioneTweening, valoreQuaternioneDaRaggiungere;
    dx::Color valoreColoreIniziale = dx::Color::clear();
    dx::Color valoreColoreTweening = dx::Color::clear();
    dx::Color valoreColoreDaRaggiungere = dx::Color::clear();
    std::vector<dx::Color> listaValoriColoriIniziali;  // per material
    std::vector<dx::Color> listaValoriColoriTweening;
    std::vector<std::vector<dx::Color>> listaValoriColoriInizialiChildren;  // per child, per material
    std::vector<std::vector<dx::Color>> listaValoriColoriTweeningChildren;
    std::unique_ptr<ElementoGrafico> elementoGrafico;  // the one component to paint, or none
    dx::MaterialPtr myMaterial;                        // one material to paint, or none
    std::string nomeProprietaColore;                   // empty: the common colour property names
    std::vector<ElementoGrafico> listaElementiGraficiChildren;
    dx::Ref<SorgenteAudio> audioSource;
    Evento delayedCall;
    bool nonCancellabile = false;
    bool eliminaOnComplete = true;
    float delay = 0;
    CurvaAnimazionePtr curvaAnimazione;  // none: linear
    bool usaUnscaledTimeScale = false;
    Evento eventoOnStart;
    Evento eventoOnComplete;
    Evento eventoOnUpdate;
    std::function<void(float)> eventoOnUpdateFloat;
    std::function<void(dx::Vector2)> eventoOnUpdateVector2;
    std::function<void(dx::Vector3)> eventoOnUpdateVector3;
    std::function<void(dx::Color)> eventoOnUpdateColor;
    Evento eventoOnCancel;
    bool runOnFixedStep = false;
    bool cancellaTweenDelloStessoTipo = false;
    bool localCoordinate = false;
    bool isAdditivo = false;
    bool ignoraSeIsTweening = false;
    TipoTween tipoTweenDaControllare = TipoTween::Default;
    bool usaSharedMaterial = false;
    bool agisceSuiChildren = false;
    std::vector<dx::MaterialPtr> listaMaterialiSulRenderer;
    std::vector<std::vector<dx::MaterialPtr>> listaMaterialiSulRendererChildren;
    std::int32_t numeroMaterialiPresentiSulRenderer = 0;
    bool hasSetFrom = false;
    float delayTrascorso = 0;
    float percentualeProgresso = 0;
    bool prontoPerEssereEliminato = false;
    float fixedDeltaTime = 0;
    float deltaTime = 0;
    bool eventoOnStartInvocato = false;
    dx::Ref<VeskoTween> veskoTween;
    bool isChildren = false;  // not read by the engine
    bool inizializzato = false;
    bool inPausa = false;
    bool completato = false;

    bool isPlaying() const { return inizializzato && !inPausa && !completato; }

    // ---- construction: every form registers the record with the scheduler ----
    // Without a scheduler (no engine running) the record is returned unregistered, with the warning
    // "VESKO TWEEN: Vai in PLAY mode!"; it is never stepped.
    static Ptr Crea(VeskoTween* veskoTween, dx::SceneObject* oggettoScena, TipoTween tipoTween, float tempo);
    static Ptr Crea(VeskoTween* veskoTween, dx::SceneObject* oggettoScena, TipoTween tipoTween,
                    float valoreDaRaggiungere, float tempo);
    static Ptr Crea(VeskoTween* veskoTween, dx::SceneObject* oggettoScena, TipoTween tipoTween,
                    dx::Vector3 valoreDaRaggiungere, float tempo);
    static Ptr Crea(VeskoTween* veskoTween, dx::SceneObject* oggettoScena, TipoTween tipoTween,
                    dx::Vector2 valoreDaRaggiungere, float tempo);
    Tween(Chiave, VeskoTween* veskoTween, dx::SceneObject* oggettoScena, TipoTween tipoTween, float tempo);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- chainable setters ----
    Ptr SetCurvaAnimazione(CurvaAnimazionePtr curvaAnimazione);
    Ptr SetCurvaAnimazione(const dx::AnimationCurve& curvaAnimazione);  // keeps a copy
    Ptr SetCurvaAnimazione(TipoCurvaAnimazione tipoCurvaAnimazione);
    Ptr SetRunOnFixedStep(bool valore);
    Ptr SetOnStart(Evento eventoOnStart);
    Ptr SetOnComplete(Evento eventoOnComplete);
    Ptr SetOnCancel(Evento eventoOnCancel);
    // Plain, float, 2-vector, 3-vector or colour callback, chosen by the callable's parameter.
    template <class F>
    Ptr SetOnUpdate(F&& callback);
    Ptr SetDelay(float delay);
    Ptr SetIgnoreTimeScale(bool ignoraTimeScale);
    Ptr SetCancellaTweenSimili(bool cancella);
    Ptr SetFrom(float valore);
    Ptr SetFrom(dx::Vector3 valore);
    Ptr SetFrom(dx::Quaternion valore);
    Ptr SetFrom(dx::Color valore);
    Ptr SetLocalCoordinate(bool localCoordinate);
    Ptr SetAdditivo(bool isAdditivo);
    Ptr SetIgnoraSeIsTweening(TipoTween tipoTweenDaControllare, bool ignora);
    Ptr SetNonCancellabile(bool nonCancellabile);
    Ptr SetSharedMaterial(bool cambiaShaderMaterial);
    Ptr SetAgisceSuiChildren(bool agisceSuiChildren);
    Ptr SetIniziaInPausa(bool inPausa);
    // false keeps the record registered after completion (marked prontoPerEssereEliminato).
    Ptr SetNonEliminareOnComplete(bool eliminaOnComplete);

    // ---- operations ----
    void Update();
    void Inizializza();
    Ptr Play();  // initialises now: start values are read at this call
    void Pausa() { inPausa = true; }
    void Riprendi() { inPausa = false; }
    void PlayTween() { inPausa = false; }
    // Unless nonCancellabile: the cancel callback (when asked), then unregistration.
    void Cancella(bool chiamaEventoOnCancel);
    void Completato();
    void Cancellato();
    void RimuoviTweenUguali();
    float GetDeltaTime() const;
    float GetPercentualeProgresso() const { return percentualeProgresso; }
    // Logs "<target name>  di Tipo <kind name>".
    void Stampa() const;
    std::string TestoStampa() const;
    void Reset() {}

  private:
    friend class VeskoTween;
    static Ptr Registra(Ptr tween);
    void InizializzaMateriali();
    void InizializzaChildren();
    void InizializzaValoriIniziali();
    void Applica(float p, float g);
    void ApplicaColore(float g);
    void ApplicaAlfa(float g);
    bool IsRegistrato() const;

    int indiceLista_ = -1;  // slot in the scheduler's list while registered
};

template <class F>
Tween::Ptr Tween::SetOnUpdate(F&& callback) {
    using Arg = typename vesko_detail::ParametroDi<std::decay_t<F>>::Tipo;
    if constexpr (std::is_void_v<Arg>) {
        eventoOnUpdate = std::forward<F>(callback);
    } else if constexpr (std::is_same_v<Arg, float>) {
        eventoOnUpdateFloat = std::forward<F>(callback);
    } else if constexpr (std::is_same_v<Arg, dx::Vector2>) {
        eventoOnUpdateVector2 = std::forward<F>(callback);
    } else if constexpr (std::is_same_v<Arg, dx::Vector3>) {
        eventoOnUpdateVector3 = std::forward<F>(callback);
    } else if constexpr (std::is_same_v<Arg, dx::Color>) {
        eventoOnUpdateColor = std::forward<F>(callback);
    } else {
        static_assert(std::is_void_v<Arg> && !std::is_void_v<Arg>,
                      "SetOnUpdate: the callback takes nothing, a float, a Vector2, a Vector3 or a Color");
    }
    return shared_from_this();
}
