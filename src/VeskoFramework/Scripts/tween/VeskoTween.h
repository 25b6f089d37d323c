#pragma once
// The tween scheduler: one behaviour (created on first use, surviving scene loads) that keeps the live
// tween records and steps them once per frame, or once per fixed step for records that ask for it.
//
//   VeskoTween::Muovi(pannello, destinazione, 0.35f)
//       ->SetCurvaAnimazione(TipoCurvaAnimazione::Logaritmica)
//       ->SetOnComplete([] { dx::Log::Info("arrivato"); });
//   VeskoTween::DelayedCall(oggetto, [] { /* later */ }, 0.5f);
//   if (VeskoTween::IsTweening(inerzia)) VeskoTween::Cancella(inerzia);
//
// Every static operation reaches the scheduler through Instance(), which creates it when the scenes
// hold none. A record returned by a creation function is registered and live; configure it in the
// same frame. Start values are read at the record's first step unless a creation function says
// otherwise.
//
// Two cancellation families: Cancella(tween) / CancellaTutti run the record's own Cancella(true)
// (cancel callback; records marked nonCancellabile stay); Cancella(oggetto...) / CancellaTranne /
// CancellaTweenCompletati unregister silently and ignore nonCancellabile.
//
// Passes walk the list in registration order; a record created during a pass is stepped in that
// pass. Removal is constant time: a removed record leaves an empty slot that the next pass compacts,
// so a frame in which thousands of records finish stays linear. Queries count every registered
// record: paused ones, ones waiting out their delay and completed ones kept in the list.
// An exception escaping a callback (other than a DelayedCall's, which is caught by its record) ends
// the pass for that frame and is logged. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "VeskoFramework/Scripts/tween/CurvaAnimazione.h"
#include "VeskoFramework/Scripts/tween/CurvaBezier.h"
#include "VeskoFramework/Scripts/tween/Tween.h"
#include "VeskoFramework/Scripts/utils/Singleton.h"
#include "platform/scene/Behaviour.h"

namespace dx {
class Camera;
}

// When a driven component is stepped. Declared for behaviours that choose their own update; the
// scheduler does not consult it.
enum class TipoUpdate : std::int32_t { Update = 0, LateUpdate = 1, FixedUpdate = 2, Nessuno = 3 };

// A component whose frame time is handed to it from outside.
class IDeltaTimeIniettabile {
  public:
    virtual ~IDeltaTimeIniettabile() = default;
    virtual void IniettaDeltaTime(float deltaTime) = 0;
};

class VeskoTween : public SingletonIstanziabile<VeskoTween> {
    DX_REFLECTED(VeskoTween)
  public:
    using TipoTween = Tween::TipoTween;
    using Ptr = Tween::Ptr;
    using Evento = Tween::Evento;

    std::int32_t tweenGenerati = 0;  // records ever registered; the next record's id
    std::int32_t tweenAttivi = 0;    // records registered now
    bool inspector_bottone_95 = false;
    float deltaTime = 0;          // this frame, scaled
    float unscaledDeltaTime = 0;  // this frame, unscaled
    CurvaAnimazionePtr curvaAnimazioneLineare;
    CurvaAnimazionePtr curvaAnimazioneLineareInversa;
    CurvaAnimazionePtr curvaAnimazioneSmooth;
    CurvaAnimazionePtr curvaAnimazioneEsponenziale;
    CurvaAnimazionePtr curvaAnimazioneLogaritmica;
    CurvaAnimazionePtr curvaAnimazioneBackOut;
    CurvaAnimazionePtr curvaAnimazioneBackIn;
    CurvaAnimazionePtr curvaAnimazionePulse;

    // The registered records in registration order (a copy).
    std::vector<Ptr> listaTween() const;

    // ---- creation functions (durations in seconds) ----
    static Ptr DelayedCall(dx::SceneObject* oggettoScena, Evento metodoDaInvocare, float delay);
    static Ptr Valore(dx::SceneObject* oggettoScena, float valoreIniziale, float valoreDaRaggiungere,
                      float tempo);
    static Ptr Valore(dx::SceneObject* oggettoScena, dx::Vector3 valoreIniziale,
                      dx::Vector3 valoreDaRaggiungere, float tempo);
    static Ptr Valore(dx::SceneObject* oggettoScena, dx::Vector2 valoreIniziale,
                      dx::Vector2 valoreDaRaggiungere, float tempo);
    // Nothing painted: the colour reaches only the colour update callback.
    static Ptr Colore(dx::SceneObject* oggettoScena, dx::Color coloreIniziale, dx::Color coloreDaRaggiungere,
                      float tempo);
    static Ptr Colore(dx::Graphic* graphic, dx::Color coloreDaRaggiungere, float tempo);
    static Ptr Colore(dx::SpriteRenderer* sprite, dx::Color coloreDaRaggiungere, float tempo);
    static Ptr Colore(dx::TextMesh* testo3D, dx::Color coloreDaRaggiungere, float tempo);
    static Ptr Colore(dx::Renderer* renderer, dx::Color coloreDaRaggiungere, float tempo);
    static Ptr Colore(dx::SceneObject* oggettoScena, dx::MaterialPtr material, dx::Color coloreDaRaggiungere,
                      float tempo);
    // The object's own UI graphic, sprite renderer, 3D text mesh or renderer (first found); none of
    // them: every colourable element of the object and its descendants.
    static Ptr Colore(dx::SceneObject* oggettoScena, dx::Color coloreDaRaggiungere, float tempo);
    static Ptr Audio(SorgenteAudio* audioSource, float valoreDaRaggiungere, float tempo);
    static Ptr Alpha(dx::CanvasGroup* gruppoFade, float valoreDaRaggiungere, float tempo);
    static Ptr Alpha(dx::Graphic* graphic, float valoreDaRaggiungere, float tempo);
    static Ptr Alpha(dx::SpriteRenderer* sprite, float valoreDaRaggiungere, float tempo);
    static Ptr Alpha(dx::TextMesh* testo3D, float valoreDaRaggiungere, float tempo);
    // An empty property name means the common colour property names.
    static Ptr Alpha(dx::Renderer* renderer, float valoreDaRaggiungere, float tempo,
                     std::string_view nomeProprietaColore = {});
    static Ptr Alpha(dx::SceneObject* oggettoScena, dx::MaterialPtr material, float valoreDaRaggiungere,
                     float tempo);
    // Same lookup as Colore (a group fade is not looked for); none found: the whole subtree.
    static Ptr Alpha(dx::SceneObject* oggettoScena, float valoreDaRaggiungere, float tempo);
    static Ptr Scala(dx::SceneObject* oggettoScena, float scalaDaRaggiungere, float tempo);
    static Ptr Scala(dx::SceneObject* oggettoScena, dx::Vector3 scalaDaRaggiungere, float tempo);
    // The other two components keep the local scale read at this call.
    static Ptr ScalaX(dx::SceneObject* oggettoScena, float scalaDaRaggiungere, float tempo);
    static Ptr ScalaY(dx::SceneObject* oggettoScena, float scalaDaRaggiungere, float tempo);
    static Ptr ScalaZ(dx::SceneObject* oggettoScena, float scalaDaRaggiungere, float tempo);
    // World position unless the record is switched to local coordinates.
    static Ptr Muovi(dx::SceneObject* oggettoScena, dx::Vector3 posizioneDaRaggiungere, float tempo);
    static Ptr Muovi(dx::SceneObject* oggettoScena, std::shared_ptr<CurvaBezier> curvaBezierDaSeguire,
                     float tempo);
    static Ptr Muovi(dx::SceneObject* oggettoScena, const CurvaBezier& curvaBezierDaSeguire, float tempo);
    static Ptr MuoviX(dx::SceneObject* oggettoScena, float coordinataDaRaggiungere, float tempo);
    static Ptr MuoviY(dx::SceneObject* oggettoScena, float coordinataDaRaggiungere, float tempo);
    static Ptr MuoviZ(dx::SceneObject* oggettoScena, float coordinataDaRaggiungere, float tempo);
    // Euler angles in degrees, scene convention; local rotation.
    static Ptr Ruota(dx::SceneObject* oggettoScena, dx::Vector3 angoliDaRaggiungere, float tempo);
    static Ptr RuotaX(dx::SceneObject* oggettoScena, float angolo, float tempo);
    static Ptr RuotaY(dx::SceneObject* oggettoScena, float angolo, float tempo);
    static Ptr RuotaZ(dx::SceneObject* oggettoScena, float angolo, float tempo);
    // World rotation unless the record is switched to local coordinates.
    static Ptr Ruota(dx::SceneObject* oggettoScena, dx::Quaternion rotazioneDaRaggiungere, float tempo);
    // Out to a factor of the local scale and back (curve: the given one or Pulse); other punches of the
    // object are removed, without callbacks, when this one starts.
    static Ptr Punch(dx::SceneObject* oggettoScena, float scalaDaRaggiungere, float scalaIniziale,
                     float tempo, CurvaAnimazionePtr curvaAnimazione = nullptr);
    static Ptr Punch(dx::SceneObject* oggettoScena, dx::Vector3 scalaDaRaggiungere, float tempo,
                     CurvaAnimazionePtr curvaAnimazione = nullptr);
    // Out along an offset from the position found at the first step, and back (default curve Pulse).
    static Ptr Salta(dx::SceneObject* oggettoScena, dx::Vector3 direzioneSalto, float tempo,
                     CurvaAnimazionePtr curvaAnimazione = nullptr);
    // Vibrations of 0.05 s for the given total time, fading linearly, then a move back.
    static void Shake(dx::SceneObject* oggettoScena, float tempoVibrazioneTotale, float magnitudine,
                      std::optional<dx::Vector3> posizioneLocaleIniziale = std::nullopt,
                      std::optional<dx::Vector3> modificatoreAssi = std::nullopt);
    // Random local offsets on the unit sphere scaled by magnitude, axis weights and the envelope curve
    // (LineareInversa when none); any move of the object is removed first, without callbacks.
    static void Shake(dx::SceneObject* oggettoScena, int numeroVibrazioni, float tempoPerVibrazione,
                      float magnitudine, CurvaAnimazionePtr curvaAnimazione,
                      std::optional<dx::Vector3> posizioneLocaleIniziale = std::nullopt,
                      std::optional<dx::Vector3> modificatoreAssi = std::nullopt);
    // Field-of-view kicks of the camera (the main camera when none): from fovIniziale (the current
    // one when 0) towards fovFinale (fovIniziale + 5 when 0) scaled by the clamped envelope.
    static void CameraHitPOV(dx::Camera* telecamera, float fovIniziale, float fovFinale, int numeroVibrazioni,
                             float tempoPerVibrazione, CurvaAnimazionePtr curvaAnimazione = nullptr);

    // ---- control and queries ----
    static void Pausa(dx::SceneObject* oggettoScena);
    static void Riprendi(dx::SceneObject* oggettoScena);
    static void Pausa(const Ptr& tween);
    static void Riprendi(const Ptr& tween);
    static bool IsTweening(const Ptr& tween);
    static bool IsTweening(dx::SceneObject* oggettoScena);
    static bool IsTweening(dx::SceneObject* oggettoScena, TipoTween tipoTween);
    static bool IsTweening(dx::SceneObject* oggettoScena, TipoTween tipoTween, const Tween* tweenDaEscludere);
    static bool IsTweening(dx::SceneObject* oggettoScena, TipoTween tipoTween, const Ptr& tweenDaEscludere) {
        return IsTweening(oggettoScena, tipoTween, tweenDaEscludere.get());
    }
    static void Cancella(const Ptr& tween);
    static void CancellaTutti(TipoTween tipoTween);
    static void CancellaTutti();
    static void Cancella(dx::SceneObject* oggettoScena);
    static void Cancella(dx::SceneObject* oggettoScena, TipoTween tipoTweenDaCancellare);
    static void CancellaTranne(dx::SceneObject* oggettoScena, const Tween* tweenDaTenere,
                               TipoTween tipoTweenDaCancellare);
    static void CancellaTranne(dx::SceneObject* oggettoScena, const Ptr& tweenDaTenere,
                               TipoTween tipoTweenDaCancellare) {
        CancellaTranne(oggettoScena, tweenDaTenere.get(), tipoTweenDaCancellare);
    }
    static void CancellaTweenCompletati();

    // ---- instance operations ----
    std::vector<Ptr> TweenSuOggetto(dx::SceneObject* oggettoScena) const;
    void AggiungiTween(const Ptr& tween);  // called by the record's construction only
    void RimuoviTween(const Tween* tween);
    void CreaCurveAnimazioneCache();
    void Crea() {}
    void StampaTweenAttivi() const;

    // ---- engine callbacks ----
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    friend class Tween;
    bool IsRegistrato(const Tween* tween) const;
    template <class Fn>
    void PerOgniRegistrato(Fn&& fn) const;
    template <class Fn>
    void CamminaAllIndietro(Fn&& fn);
    void RimuoviIndice(int indice);
    void Passata(bool fixedStep);
    void Compatta();
    bool DeveEssereRimosso(const Tween& t, dx::SceneObject* oggetto, const TipoTween* tipo,
                           const Tween* daTenere) const;
    void RimuoviSilenziosamente(dx::SceneObject* oggetto, const TipoTween* tipo, const Tween* daTenere);

    // Registered records; a removed record leaves its slot (the record's index no longer points to
    // it) until the next compaction, which never runs inside a walk.
    std::vector<Ptr> lista_;
    std::vector<Ptr> cimitero_;  // removed records being released by a compaction
    int vuoti_ = 0;              // removed slots awaiting compaction
    int cammini_ = 0;            // walks in progress
};

template <class Fn>
inline void VeskoTween::PerOgniRegistrato(Fn&& fn) const {
    for (std::size_t i = 0; i < lista_.size(); ++i) {
        const Tween* t = lista_[i].get();
        if (t->indiceLista_ == static_cast<int>(i)) fn(*t);
    }
}

template <class Fn>
inline void VeskoTween::CamminaAllIndietro(Fn&& fn) {
    ++cammini_;
    for (std::size_t i = lista_.size(); i-- > 0;) {
        Tween* t = lista_[i].get();
        if (t->indiceLista_ == static_cast<int>(i)) fn(*t, static_cast<int>(i));
    }
    --cammini_;
}
