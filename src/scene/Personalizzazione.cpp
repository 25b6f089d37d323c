/*
 * Applies the choices of hand model, skin, sky, grid, mirroring, light, battery saving and screen
 * filters to the scene. Each stepped choice goes through Passa, which moves a stored index, and
 * the caller then applies the entry found there. The skin depends on `materiale`, `numMano` and
 * `luce` together, so CambiaMateriale, CambiaMano, TurnLight and TurnLightOnLoad all lead to
 * ApplicaMateriale, which reads them. It paints the renderer in `mano`, which must therefore
 * already belong to the current model.
 */
#include "scene/Personalizzazione.h"

#include <array>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/Input.h"
#include "platform/render/Renderers.h"
#include "platform/render/ScreenFilter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "scene/GestoreLuci.h"
#include "view/CameraFlip.h"
#include "view/CameraNuova.h"

DX_REFLECT_BEGIN(Personalizzazione, dx::Behaviour)
DX_FIELD(materiale)
DX_FIELD(cielo)
DX_FIELD(mirror)
DX_FIELD(griglia)
DX_FIELD(numMano)
DX_FIELD(luce)
DX_FIELD(batterySave)
DX_FIELD(materiali)
DX_FIELD(materialiLight)
DX_FIELD(materialiAlternativi)
DX_FIELD(materialiLightAlternativi)
DX_FIELD(cieli)
DX_FIELD(griglie)
DX_FIELD(switchLuce)
DX_FIELD(scriptLuci)
DX_FIELD(mani)
DX_FIELD(mano)
DX_FIELD(sfondo)
DX_FIELD(scriptFlip)
DX_FIELD(scriptCamera)
DX_FIELD(scriptAntialias)
DX_FIELD(edge)
DX_FIELD(fishEye)
DX_FIELD(manga3)
DX_FIELD(manga4)
DX_FIELD(paper1)
DX_FIELD(paper3)
DX_FIELD(comics)
DX_FIELD(bluePrint)
DX_FIELD(sliderFisheye)
DX_FIELD(toggleFisheye)
DX_FIELD(toggleManga3)
DX_FIELD(toggleManga4)
DX_FIELD(togglePaper1)
DX_FIELD(togglePaper3)
DX_FIELD(toggleComics)
DX_FIELD(toggleBluePrint)
DX_FIELD(foglia)
DX_METHOD(CambiaMateriale)
DX_METHOD(CambiaMano)
DX_METHOD(CambiaCielo)
DX_METHOD(CambiaGriglie)
DX_METHOD(Mirror)
DX_METHOD(MirrorCarica)
DX_METHOD(TurnLight)
DX_METHOD(TurnLightOnLoad)
DX_METHOD(CambiaBatterySave)
DX_METHOD(BatterySave)
DX_METHOD(CambiaEdge)
DX_METHOD(CambiaFishEye)
DX_METHOD(CambiaFishEyeBool)
DX_METHOD(CambiaManga3Bool)
DX_METHOD(CambiaManga4Bool)
DX_METHOD(CambiaPaper1Bool)
DX_METHOD(CambiaPaper3Bool)
DX_METHOD(CambiaComicsBool)
DX_METHOD(CambiaBluePrint3Bool)
DX_METHOD(DisattivaEffetti)
DX_REFLECT_END()

using arredo::Mostra;
using arredo::Voce;

namespace {

constexpr dx::Color kFogliaAccesa{0, 0.8f, 0.3f, 1};
constexpr dx::Color kFogliaSpenta{0.9f, 0.9f, 0.9f, 1};

}  // namespace

// ---- start and frame ----------------------------------------------------------------------------

void Personalizzazione::Start() {
    dx::Prefs& prefs = dx::Prefs::Current();
    // Without a saved preference, `batterySave` keeps the value it already had. BatterySave runs
    // either way, so the frame rate and the leaf match the flag from the start.
    if (prefs.HasKey(kChiaveBatteria)) batterySave = prefs.GetInt(kChiaveBatteria) == 1;
    BatterySave();
    luce = false;
    // The scene's own skin, without the skin-7 rule.
    if (Voce(materiali, materiale) && mano)
        mano->SetSharedMaterial(materiali[std::size_t(materiale)]);
    else
        avvisi_.Una("inizio-pelle", "the starting skin " + std::to_string(materiale) + " or mano is missing");
    // The outline is set on the material objects of both sets, so changing the skin or the light
    // later needs no repeat. Absent entries are passed over without a message.
    for (const auto* lista : {&materiali, &materialiLight})
        for (int k : {5, 6})
            if (dx::Material* m = Voce(*lista, k)) m->SetFloat("_Outline", kOutline);
    if (Voce(cieli, cielo) && sfondo)
        sfondo->SetSharedMaterial(cieli[std::size_t(cielo)]);
    else
        avvisi_.Una("inizio-cielo", "the starting sky " + std::to_string(cielo) + " or sfondo is missing");
    if (dx::SceneObject* g = Voce(griglie, griglia))
        g->SetActive(true);
    else
        avvisi_.Una("inizio-griglia", "the starting grid " + std::to_string(griglia) + " is missing");
}

void Personalizzazione::Update() {
    if (dx::Input::GetKey(dx::KeyCode::L) && fishEye) fishEye->amount = kFishEyeAiuto;
}

// ---- stepped choices ----------------------------------------------------------------------------

bool Personalizzazione::Passa(int& indice, int val, int lunghezza, const char* lista) {
    // An empty list has no valid index, so `indice` is left alone and the caller stops. Callers
    // such as CambiaCielo index their list directly with the result, so after a true return it
    // must lie in 0..lunghezza-1.
    if (lunghezza <= 0) {
        avvisi_.Una(lista, std::string(lista) + " is empty");
        return false;
    }
    indice = arredo::Passo(indice, val, lunghezza);
    return true;
}

void Personalizzazione::ApplicaMateriale(int m) {
    if (!mano) {
        avvisi_.Manca("mano");
        return;
    }
    const auto& set = luce ? materialiLight : materiali;
    // `materiale` is stepped over the length of `materiali`, so it can lie beyond the end of
    // `materialiLight`; hence the range test on whichever set is in use.
    dx::MaterialPtr scelto = m >= 0 && m < int(set.size()) ? set[std::size_t(m)] : nullptr;
    // Hand model 3 wears its own version of skin 7. If that is absent, the ordinary skin 7 chosen
    // above stays in place.
    if (numMano == 3 && m == 7) {
        const auto& alternativi = luce ? materialiLightAlternativi : materialiAlternativi;
        if (!alternativi.empty() && alternativi[0])
            scelto = alternativi[0];
        else
            avvisi_.Una(luce ? "alt-luce" : "alt", "hand model 3 has no alternative for skin 7");
    }
    if (!scelto) {
        avvisi_.Una(luce ? "pelle-luce" : "pelle",
                    std::string(luce ? "materialiLight" : "materiali") + " has no skin " + std::to_string(m));
        return;
    }
    mano->SetSharedMaterial(std::move(scelto));
}

void Personalizzazione::CambiaMateriale(int val) {
    // `val` is a step, not a skin number. The light switches pass 0 to apply the current skin
    // again from the set that now matches `luce`.
    if (!Passa(materiale, val, int(materiali.size()), "materiali")) return;
    ApplicaMateriale(materiale);
}

void Personalizzazione::CambiaMano(int val) {
    if (!Passa(numMano, val, int(mani.size()), "mani")) return;
    // `numMano` has already changed here, but `mano` still refers to the old model's renderer,
    // which is the one to hide.
    if (mano) mano->object().SetActive(false);
    dx::SceneObject* modello = Voce(mani, numMano);
    if (!modello) {
        avvisi_.Una("mani-voce", "hand model " + std::to_string(numMano) + " is missing");
        return;
    }
    modello->SetActive(true);
    dx::Renderer* r = modello->GetComponent<dx::SkinnedMeshRenderer>();
    if (!r) r = modello->GetComponentInChildren<dx::SkinnedMeshRenderer>(true);
    if (!r) {
        avvisi_.Una("mani-renderer", modello->name() + " has no skinned mesh renderer");
        return;
    }
    mano = r;
    // The renderer may sit below the model's object, and was hidden when its model was left.
    r->object().SetActive(true);
    ApplicaMateriale(materiale);
}

void Personalizzazione::CambiaCielo(int val) {
    if (!Passa(cielo, val, int(cieli.size()), "cieli")) return;
    if (!sfondo) {
        avvisi_.Manca("sfondo");
        return;
    }
    sfondo->SetSharedMaterial(cieli[std::size_t(cielo)]);
}

void Personalizzazione::CambiaGriglie(int val) {
    if (!Passa(griglia, val, int(griglie.size()), "griglie")) return;
    // Hides every visible grid, not just the previous choice, so that one switched on elsewhere
    // cannot stay beside the new one.
    for (auto& g : griglie)
        if (g && g->activeSelf()) g->SetActive(false);
    if (dx::SceneObject* g = Voce(griglie, griglia))
        g->SetActive(true);
    else
        avvisi_.Una("griglie-voce", "grid " + std::to_string(griglia) + " is missing");
}

// ---- mirror -------------------------------------------------------------------------------------

void Personalizzazione::ImpostaSpecchio(bool acceso) {
    if (scriptCamera)
        scriptCamera->mirrorX = acceso;
    else
        avvisi_.Manca("scriptCamera");
    if (scriptFlip)
        scriptFlip->mirrorX = acceso;
    else
        avvisi_.Manca("scriptFlip");
}

void Personalizzazione::Mirror() {
    // Any nonzero value turns to 0, and 0 turns to 1. MirrorCarica applies the stored value
    // without flipping it.
    mirror = mirror != 0 ? 0 : 1;
    ImpostaSpecchio(mirror == 1);
}

void Personalizzazione::MirrorCarica() {
    ImpostaSpecchio(mirror == 1);
}

// ---- light switch -------------------------------------------------------------------------------

void Personalizzazione::MostraInterruttori(bool acceso) {
    if (switchLuce.size() != 5) avvisi_.Una("switchLuce", "switchLuce should hold 5 objects");
    // Entries 0 and 1 show while the light is off, entries from 2 up while it is on. With the
    // light off, k = 1 gives false == false and is shown, while k = 3 gives true == false and is
    // hidden.
    for (int k = 0; k < int(switchLuce.size()); ++k) Mostra(switchLuce[std::size_t(k)], (k >= 2) == acceso);
}

void Personalizzazione::TurnLight(bool val) {
    // Stored before CambiaMateriale(0), which picks the lit or the ordinary skin set by it.
    luce = val;
    MostraInterruttori(val);
    if (!scriptLuci)
        avvisi_.Manca("scriptLuci");
    else if (val)
        scriptLuci->AccendiLuci();
    else
        scriptLuci->SpegniLuci();
    CambiaMateriale(0);
}

void Personalizzazione::TurnLightOnLoad(bool val) {
    luce = val;
    MostraInterruttori(val);
    // Unlike TurnLight, this switches the whole rig object and leaves the markers' visibility and
    // tint alone.
    if (scriptLuci && scriptLuci->luciContainer)
        scriptLuci->luciContainer->SetActive(val);
    else
        avvisi_.Manca(scriptLuci ? "scriptLuci.luciContainer" : "scriptLuci");
    CambiaMateriale(0);
}

// ---- battery saving and creases -----------------------------------------------------------------

void Personalizzazione::BatterySave() {
    if (batterySave) {
        dx::Application::SetTargetFrameRate(kFpsRisparmio);
        if (scriptAntialias)
            scriptAntialias->SetEnabled(false);
        else
            avvisi_.Manca("scriptAntialias");
    } else {
        // Antialiasing stays as it is: once saving has been on it is back only at the next start.
        dx::Application::SetTargetFrameRate(kFpsNormale);
    }
    if (foglia)
        foglia->SetColor(batterySave ? kFogliaAccesa : kFogliaSpenta);
    else
        avvisi_.Manca("foglia");
}

void Personalizzazione::CambiaBatterySave() {
    batterySave = !batterySave;
    dx::Prefs::Current().SetInt(kChiaveBatteria, batterySave ? 1 : 0);
    BatterySave();
}

void Personalizzazione::CambiaEdge() {
    if (!edge) {
        avvisi_.Manca("edge");
        return;
    }
    edge->SetEnabled(!edge->enabled());
}

// ---- filters ------------------------------------------------------------------------------------

void Personalizzazione::CambiaFishEye() {
    if (!fishEye) {
        avvisi_.Manca("fishEye");
        return;
    }
    // Changing the amount turns the filter on as well. The filter is enabled before its toggle, so
    // the two already agree if the toggle's change leads to CambiaFishEyeBool.
    if (!fishEye->enabled()) {
        fishEye->SetEnabled(true);
        if (toggleFisheye)
            toggleFisheye->SetIsOn(true);
        else
            avvisi_.Manca("toggleFisheye");
    }
    if (sliderFisheye)
        fishEye->amount = sliderFisheye->value();
    else
        avvisi_.Manca("sliderFisheye");
}

void Personalizzazione::CambiaFishEyeBool() {
    if (!fishEye || !toggleFisheye) {
        avvisi_.Manca(fishEye ? "toggleFisheye" : "fishEye");
        return;
    }
    fishEye->SetEnabled(toggleFisheye->isOn());
    if (sliderFisheye)
        fishEye->amount = sliderFisheye->value();
    else
        avvisi_.Manca("sliderFisheye");
}

void Personalizzazione::Stile(int scelto) {
    // The position in this table is the style number that the methods below pass in, so the order
    // here must match theirs.
    const std::array<std::pair<dx::ScreenFilter*, dx::Toggle*>, 6> gruppo{{
        {manga3.get(), toggleManga3.get()},
        {manga4.get(), toggleManga4.get()},
        {paper1.get(), togglePaper1.get()},
        {paper3.get(), togglePaper3.get()},
        {comics.get(), toggleComics.get()},
        {bluePrint.get(), toggleBluePrint.get()},
    }};
    // One pass keeps the styles exclusive: the chosen one flips and the others are switched off.
    // With paper1 on and comics off, Stile(4) turns comics on and paper1 off; a second Stile(4)
    // with the toggles untouched in between leaves none on.
    for (int k = 0; k < int(gruppo.size()); ++k) {
        auto [filtro, toggle] = gruppo[std::size_t(k)];
        bool acceso = false;
        if (k == scelto) {
            // Without its toggle the filter itself says what is on.
            acceso = toggle ? !toggle->isOn() : !(filtro && filtro->enabled());
            if (!toggle) avvisi_.Una("toggle-stile", "a style filter has no toggle");
        }
        // Set silently, because a notification could call back into Stile through a toggle's
        // handler while this loop is still running.
        if (toggle) toggle->SetIsOnWithoutNotify(acceso);
        if (filtro)
            filtro->SetEnabled(acceso);
        else if (k == scelto)
            avvisi_.Una("filtro-stile", "a style filter is not set");
    }
}

void Personalizzazione::CambiaManga3Bool() {
    Stile(0);
}
void Personalizzazione::CambiaManga4Bool() {
    Stile(1);
}
void Personalizzazione::CambiaPaper1Bool() {
    Stile(2);
}
void Personalizzazione::CambiaPaper3Bool() {
    Stile(3);
}
void Personalizzazione::CambiaComicsBool() {
    Stile(4);
}
void Personalizzazione::CambiaBluePrint3Bool() {
    Stile(5);
}

void Personalizzazione::DisattivaEffetti() {
    // No entry has index -1, so all six styles go off. Fish eye and edge are outside the table and
    // keep their state.
    Stile(-1);
}
