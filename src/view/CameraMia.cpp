#include "view/CameraMia.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "ui/Interfaccia.h"
#include "view/CameraFlip.h"

using dx::Touch;
using dx::TouchPhase;
using dx::Vector2;
using dx::Vector3;
using dx::mathf::Clamp;

DX_REFLECT_BEGIN(CameraMia, dx::Behaviour)
DX_FIELD(damping)
DX_FIELD(lucchetto)
DX_FIELD(telecamera)
DX_FIELD(cameraFlip)
DX_FIELD(perno)
DX_FIELD(pernoMani)
DX_FIELD(distanza)
DX_FIELD(sogliaPinch)
DX_FIELD(sogliaPan)
DX_FIELD(sensibilitaZoom)
DX_FIELD(sensibilitaPanning)
DX_FIELD(panning)
DX_FIELD(interf)
DX_FIELD(tresholdRotazione)
DX_FIELD(dpi)
DX_FIELD(toccaUI)
DX_FIELD(posToccoIniziale)
DX_FIELD(canRotate)
DX_FIELD(canPinch)
DX_FIELD(canPan)
DX_FIELD(toccoIniziato)
DX_FIELD(numTocchi)
DX_FIELD(distanzaPinchIniziale)
DX_FIELD(distanzaPinch)
DX_FIELD(posToccoMediaIniziale)
DX_FIELD(posToccoMedia)
DX_FIELD(distanzaIniziale)
DX_FIELD(distanzaPinchSenzaSogliaIniziale)
DX_FIELD(distanzaReset)
DX_METHOD(Blocca)
DX_METHOD(ResetCamera)
DX_METHOD(CambiaProspettiva)
DX_REFLECT_END()

namespace {
bool Finita(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}
// The time a touch's delta covers; 0 (the platform did not measure it) counts as 0.01 s.
float TempoTocco(const Touch& t) {
    return t.deltaTime == 0 ? CameraMia::kDeltaTempoMinimo : t.deltaTime;
}
}  // namespace

void CameraMia::Start() {
    distanzaReset = distanza;
    dpi = vista::DensitaSchermo();
    sogliaPinch *= dpi;
    sogliaPan *= dpi;
}

void CameraMia::Update() {
    if (lucchetto) return;
    const auto& tocchi = dx::Input::touches();
    numTocchi = int(tocchi.size());
    if (numTocchi == 0) canRotate = canPinch = canPan = false;

    // Stays set from a touch on the UI until some touch ends.
    for (const Touch& t : tocchi) {
        if (vista::SuUI(t.fingerId)) toccaUI = true;
        if (Finita(t)) toccaUI = false;
    }

    const float dt = dx::Time::deltaTime();
    if (numTocchi == 1) UnDito(tocchi[0], dt);
    if (numTocchi == 2) DueDita(tocchi[0], tocchi[1], dt);
    ApplicaDistanza();
}

void CameraMia::UnDito(const Touch& t, float dt) {
    if (t.phase == TouchPhase::Began) {
        posToccoIniziale = t.position;
        canRotate = false;
        return;
    }
    if (t.phase != TouchPhase::Moved || toccaUI) return;
    if (Vector2::Distance(t.position, posToccoIniziale) > tresholdRotazione)
        canRotate = true;
    else if (!canRotate)
        return;
    if (!telecamera) return avvisi_.Manca("telecamera");
    const float scala = dt / TempoTocco(t);
    // Unmirrored, the side facing the camera follows the finger; mirrored, the picture's x is reversed.
    if (!cameraFlip) avvisi_.Manca("cameraFlip");
    const float s = (cameraFlip && cameraFlip->mirrorX) ? 1.0f : -1.0f;
    const dx::SceneNode& cam = telecamera->node();
    GiraPerno(cam.up(), damping * ((s * t.deltaPosition.x / dpi) * scala));
    GiraPerno(cam.right(), ((t.deltaPosition.y / dpi) * scala) * damping);
}

void CameraMia::DueDita(const Touch& t0, const Touch& t1, float dt) {
    canRotate = false;
    const float distanzaDita = Vector2::Distance(t0.position, t1.position);
    const Vector2 media = (t0.position + t1.position) / 2;
    if (t1.phase == TouchPhase::Began) {
        toccoIniziato = true;
        distanzaPinchIniziale = distanzaDita;
        posToccoMediaIniziale = media;
    }
    posToccoMedia = media;
    distanzaPinch = distanzaPinchIniziale - distanzaDita;

    // Decided once per second finger: a pinch cannot turn into a pan, nor the other way round.
    if (toccoIniziato) {
        if (std::fabs(distanzaPinch) > sogliaPinch) {
            canPinch = true;
            canPan = false;
            distanzaIniziale = distanza;
            distanzaPinchSenzaSogliaIniziale = distanzaDita;
            toccoIniziato = false;
        } else if (Vector2::Distance(posToccoMedia, posToccoMediaIniziale) > sogliaPan &&
                   std::fabs(distanzaPinch) < sogliaPinch) {
            canPinch = false;
            canPan = true;
            toccoIniziato = false;
        }
    }

    if (canPan) {
        const Vector2 passo = (t0.deltaPosition / dpi) * (dt / TempoTocco(t0)) * sensibilitaPanning;
        if (!std::isfinite(passo.x) || !std::isfinite(passo.y)) {
            avvisi_.Una("pan", "ignored a non-finite pan step");
        } else if (!telecamera) {
            avvisi_.Manca("telecamera");
        } else {
            // Clamped before the step, so the offset may pass the limit by one step.
            panning = {Clamp(panning.x, -kPanMassimo, kPanMassimo),
                       Clamp(panning.y, -kPanMassimo, kPanMassimo)};
            panning -= passo;
            dx::SceneNode& nodo = telecamera->node();
            nodo.SetLocalPosition({panning.x, panning.y, nodo.localPosition().z});
        }
    }
    if (canPinch)
        distanza =
            distanzaIniziale + (distanzaPinchSenzaSogliaIniziale - distanzaDita) / dpi * sensibilitaZoom;
    // A cancelled finger ends the two-finger movement like a lifted one, so a later second finger
    // never resumes it with stale start values.
    if (Finita(t0) || Finita(t1)) canPinch = canPan = false;
}

void CameraMia::ApplicaDistanza() {
    if (!std::isfinite(distanza)) {
        avvisi_.Una("distanza", "distanza was not a number; back to its value at start");
        distanza = distanzaReset;
    }
    distanza = Clamp(distanza, kDistanzaMinima, kDistanzaMassima);
    if (!telecamera) return avvisi_.Manca("telecamera");
    if (telecamera->orthographic)
        telecamera->orthographicSize = distanza / 40;
    else
        telecamera->fieldOfView = distanza;
}

void CameraMia::GiraPerno(Vector3 asse, float gradi) {
    if (!pernoMani) return avvisi_.Manca("pernoMani");
    if (!perno) return avvisi_.Manca("perno");
    if (!vista::Ruota(pernoMani->node(), perno->node().position(), asse, gradi))
        avvisi_.Una("turn", "ignored a non-finite turn");
}

void CameraMia::Blocca() {
    lucchetto = !lucchetto;
    vista::AvvisaLucchetto(interf.get(), lucchetto, avvisi_, "interf");
}

void CameraMia::ResetCamera() {
    if (perno)
        perno->node().SetEulerAngles({0, 0, 0});
    else
        avvisi_.Manca("perno");
    if (telecamera)
        telecamera->node().SetLocalPosition(kPosizioneReset);
    else
        avvisi_.Manca("telecamera");
    // The offset follows the camera, so the next pan continues from the reset place instead of
    // jumping back to where the camera was before.
    panning = {kPosizioneReset.x, kPosizioneReset.y};
    distanza = distanzaReset;
}

void CameraMia::CambiaProspettiva() {
    if (!telecamera) return avvisi_.Manca("telecamera");
    telecamera->orthographic = !telecamera->orthographic;
}
