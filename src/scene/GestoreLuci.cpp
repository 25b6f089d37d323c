/*
 * Selects a light, shows or hides the markers and panels, and turns lights from a one-finger drag.
 * AttivaMenuLuci clears `lucchetto` and DisttivaMenuLuci sets it; while it is set, Update does
 * nothing and AccendiLuci tints the markers without showing them. SelezionaLuce records the choice
 * in `luceSelezionata`, which Update reads to turn either that light or the whole rig. The drag
 * lives in fields that carry over between frames: the starting point, the passed-threshold flag
 * and the touch-over-UI flag.
 */
#include "scene/GestoreLuci.h"

#include <cmath>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/EventSystem.h"
#include "scene/ChangeColor.h"
#include "scene/ColorPicker.h"
#include "scene/Personalizzazione.h"
#include "view/CameraNuova.h"

DX_REFLECT_BEGIN(GestoreLuci, dx::Behaviour)
DX_FIELD(lucchetto)
DX_FIELD(colorPickers)
DX_FIELD(luciContainer)
DX_FIELD(luci)
DX_FIELD(luciObj)
DX_FIELD(luciMesh)
DX_FIELD(luciMaterial)
DX_FIELD(Halo)
DX_FIELD(camScript)
DX_FIELD(scriptMaterial)
DX_FIELD(pickers)
DX_FIELD(pers)
DX_FIELD(pulsantiLuce)
DX_FIELD(selettore)
DX_FIELD(luceSelezionata)
DX_FIELD(damping)
DX_FIELD(posToccoIniziale)
DX_FIELD(canRotate)
DX_FIELD(toccaUI)
DX_FIELD(dpi)
DX_METHOD(SelezionaLuce)
DX_METHOD(AttivaMenuLuci)
DX_METHOD(DisttivaMenuLuci)
DX_METHOD(AccendiLuci)
DX_METHOD(SpegniLuci)
DX_METHOD(AggiornaLuci)
DX_REFLECT_END()

using arredo::Mostra;
using arredo::Voce;

void GestoreLuci::Awake() {
    SpegniLuci();
}

void GestoreLuci::Start() {
    dpi = arredo::Densita();
    if (dx::Screen::dpi() <= 0)
        dx::Log::Info("GestoreLuci: the screen density is unknown, drags assume " +
                      std::to_string(int(arredo::kDensitaRiserva)) + " dpi");
}

void GestoreLuci::MostraPannello(int luc) {
    for (auto& p : colorPickers) Mostra(p, false);
    // Indexes without a check, so a caller must pass a number below NumeroLuci(), or a negative
    // one to leave every panel hidden.
    if (luc >= 0) Mostra(colorPickers[std::size_t(luc)], true);
}

void GestoreLuci::SelezionaLuce(int luc) {
    // Tested before the range, so that -1 with nothing selected counts as a deselect and raises no
    // warning.
    if (luc == luceSelezionata) {
        Mostra(Halo, false);
        luceSelezionata = -1;
        Mostra(selettore, false);
        MostraPannello(-1);
        return;
    }
    if (luc < 0 || luc >= NumeroLuci()) {
        dx::Log::Warning("GestoreLuci: there is no light " + std::to_string(luc) + " to select");
        return;
    }
    luceSelezionata = luc;
    if (dx::SceneObject* pulsante = Voce(pulsantiLuce, luc); pulsante && selettore) {
        selettore->node().SetPosition(pulsante->node().position());
        selettore->SetActive(true);
    } else {
        avvisi_.Manca(selettore ? "pulsantiLuce" : "selettore");
    }
    if (dx::SceneObject* marker = Voce(luciMesh, luc); marker && Halo) {
        Halo->node().SetPosition(marker->node().position());
        // As a child of the marker, the ring moves along when the marker moves.
        Halo->node().SetParent(&marker->node(), true);
        Halo->SetActive(true);
    } else {
        avvisi_.Manca(Halo ? "luciMesh" : "Halo");
    }
    MostraPannello(luc);
}

void GestoreLuci::AttivaMenuLuci() {
    if (camScript)
        camScript->isInLightMode = true;
    else
        avvisi_.Manca("camScript");
    // Cleared before AccendiLuci, which shows the markers only while it is clear.
    lucchetto = false;
    if (!pers) avvisi_.Manca("pers");
    if (pers && pers->luce) AccendiLuci();
}

void GestoreLuci::DisttivaMenuLuci() {
    if (camScript)
        camScript->isInLightMode = false;
    else
        avvisi_.Manca("camScript");
    lucchetto = true;
    SpegniLuci();
}

void GestoreLuci::MostraMarcatori(bool acceso) {
    for (int k = 0; k < NumeroLuci(); ++k) {
        if (dx::SceneObject* marker = Voce(luciMesh, k))
            marker->SetActive(acceso);
        else
            avvisi_.Manca("luciMesh");
    }
}

template <class Lista>
void GestoreLuci::Tingi(const Lista& lista, const char* nome) {
    for (int k = 0; k < NumeroLuci(); ++k) {
        auto* voce = Voce(lista, k);
        dx::Light* luce = Voce(luci, k);
        // A missing light is reported ahead of a missing list entry, and either one skips only
        // this index.
        if (voce && luce)
            voce->SetColor(luce->color);
        else
            avvisi_.Manca(luce ? nome : "luci");
    }
}

void GestoreLuci::AccendiLuci() {
    // The markers belong to the lights menu. The light switch sits in the settings panel, so turning
    // it on with the menu closed only tints them; opening the menu shows them.
    if (!lucchetto) MostraMarcatori(true);
    Tingi(luciMaterial, "luciMaterial");
}

void GestoreLuci::SpegniLuci() {
    MostraMarcatori(false);
}

void GestoreLuci::AggiornaLuci() {
    Tingi(scriptMaterial, "scriptMaterial");
}

void GestoreLuci::Update() {
    if (lucchetto) return;
    const std::vector<dx::Touch>& tocchi = dx::Input::touches();
    const dx::EventSystem* eventi = dx::EventSystem::Current();
    // All touches update the flag before the single-finger test below, so a finger on the UI
    // counts during a multi-touch gesture as well. Within one touch, the ending phase wins over
    // being on the UI.
    for (const dx::Touch& t : tocchi) {
        if (eventi && eventi->IsPointerOverUI(t.fingerId)) toccaUI = true;
        if (t.phase == dx::TouchPhase::Ended || t.phase == dx::TouchPhase::Canceled) toccaUI = false;
    }
    if (tocchi.size() != 1) return;
    const dx::Touch& t = tocchi.front();
    if (t.phase == dx::TouchPhase::Began) {
        posToccoIniziale = t.position;
        canRotate = false;
    }
    if (t.phase != dx::TouchPhase::Moved || toccaUI) return;
    // Once passed, the threshold stays passed: a finger that drifts back near its start keeps
    // turning the lights until a new single touch begins.
    if ((t.position - posToccoIniziale).magnitude() > kSogliaTrascinamento)
        canRotate = true;
    else if (!canRotate)
        return;

    float tdt = t.deltaTime;
    if (tdt == 0 || !std::isfinite(tdt)) tdt = kIntervalloRiserva;
    const float dt = dx::Time::deltaTime();
    // At 160 dpi and with equal intervals, a 40 pixel step is cut to 15, or 0.09375 inch, and
    // gives about 8.4 degrees at the default damping of 90. The division by `tdt` is why a zero or
    // non-finite interval was replaced above.
    auto gradi = [&](float passo) {
        return damping * ((dx::mathf::Clamp(passo, -kPassoMassimo, kPassoMassimo) / dpi) * dt / tdt);
    };
    const float h = gradi(t.deltaPosition.x);
    const float v = gradi(t.deltaPosition.y);

    if (!luciContainer) {
        avvisi_.Manca("luciContainer");
        return;
    }
    const dx::Camera* camera = dx::Camera::main();
    if (!camera) {
        avvisi_.Una("camera", "there is no main camera to turn the lights by");
        return;
    }
    // The rig's position is the centre in both cases: the rig itself spins in place, while a
    // selected light orbits that point.
    const dx::Vector3 centro = luciContainer->node().position();
    const dx::Vector3 su = camera->node().up();
    const dx::Vector3 avanti = camera->node().forward();
    dx::SceneObject* girato = luciContainer.get();
    if (luceSelezionata != -1) {
        girato = Voce(luciObj, luceSelezionata);
        if (!girato) {
            avvisi_.Una("luciObj", "luciObj has no light " + std::to_string(luceSelezionata));
            return;
        }
    }
    // The horizontal turn comes first; if it is refused, || stops there and the vertical turn is
    // not tried.
    if (!arredo::GiraAttorno(girato->node(), centro, su, -h) ||
        !arredo::GiraAttorno(girato->node(), centro, avanti, v))
        avvisi_.Una("nan", "a drag step that is not a finite angle was ignored");
}
