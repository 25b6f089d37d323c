#include "content/Prova.h"

#include <filesystem>

#include "VeskoFramework/Scripts/touch/Touchable.h"
#include "content/Dressing.h"
#include "content/MainUi.h"
#include "content/Wiring.h"
#include "content/hand/HandBuilder.h"
#include "hand/Movimento.h"
#include "platform/physics/Collider.h"
#include "platform/render/Graphics.h"
#include "platform/render/ScreenFilter.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Utf8.h"
#include "scene/ChangeColor.h"
#include "scene/ColorPicker.h"
#include "scene/GestoreLuci.h"
#include "scene/MoverOggetto.h"
#include "scene/Oggetto.h"
#include "scene/Personalizzazione.h"
#include "scene/RotaterOggetto.h"
#include "ui/BulletinBoard.h"
#include "ui/ImmagineSfondo.h"
#include "ui/Interfaccia.h"
#include "ui/RateApp.h"
#include "ui/RetrieveVersion.h"
#include "ui/ScattoFX.h"
#include "ui/ScompariScritta.h"
#include "ui/Suggestion.h"
#include "view/CameraFlip.h"
#include "view/CameraMia.h"
#include "view/CameraNuova.h"
#include "view/InquadraturaSchermo.h"
#include "view/RotellaZoom.h"

namespace dexilo::content {

using dx::SceneObject;
using dx::Vector3;

namespace {

// From the camera rig to the view pivot: every fixed pose's hand fits a 4:3 picture from here.
constexpr float kDistanzaVista = 1.52f;

constexpr int kSelectionLayer = 8;  // the hand's colliders
constexpr int kSurfaceLayer = 9;    // the camera's touch surface

// Takes the undo save point when a finger starts moving a finger slider. It listens to the slider's
// change ahead of Movimento.AggiornaTotale, so the angles still hold the values from before the
// change even when a press on the bare track makes the value jump at once.
class PresaSlider : public dx::Behaviour {
    DX_REFLECTED(PresaSlider)
  public:
    dx::Ref<dx::Slider> slider;
    dx::Ref<Movimento> movimento;

    void Cambiato() {
        if (presa_ || !slider || !slider->isPressed() || !movimento) return;
        presa_ = true;
        movimento->SalvaOldValue();
    }
    void LateUpdate() override {
        if (presa_ && !(slider && slider->isPressed())) presa_ = false;
    }

  private:
    bool presa_ = false;  // this press has taken its save point
};

DX_REFLECT_BEGIN(PresaSlider, dx::Behaviour)
DX_FIELD(slider)
DX_FIELD(movimento)
DX_METHOD(Cambiato)
DX_REFLECT_END()

template <class T>
T* Add(SceneObject* o) {
    return o->AddComponent<T>();
}

// The preset poses: next to the executable in a packaged app, else the source tree's data.
std::vector<PosaAsset> CaricaPosePreset() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path accanto = exe.parent_path() / "data" / "pose";
        if (std::filesystem::is_directory(accanto, ec)) return PosaAsset::CaricaCartella(accanto.string());
    }
    return PosaAsset::CaricaCartella(DEXILO_SOURCE_DATA_DIR "/pose");
}

// Appearance, lights and the prop.
void WireDressing(ProvaScene& s) {
    MainUi& u = s.ui;
    SceneObject* persObj = SceneObject::Create("Personalizzazione");
    auto* p = Add<Personalizzazione>(persObj);
    s.personalizzazione = p;
    SceneObject* luciObj = SceneObject::Create("GestoreLuci");
    auto* g = Add<GestoreLuci>(luciObj);
    s.luci = g;

    p->materiali = s.skins.unlit;
    p->materialiLight = s.skins.lit;
    p->materialiAlternativi = {s.skins.unlitAlternative};
    p->materialiLightAlternativi = {s.skins.litAlternative};
    p->cieli = s.sky.materials;
    for (SceneObject* grid : s.grids) p->griglie.push_back(grid);
    p->griglia = 1;
    // Off: the "lights off" icon with its "Studio" label as one group, and the neutral studio lights;
    // on: the "lights on" icon, the lights panel button, the three-light rig.
    SceneObject* spenta = dx::UiFactory::CreateObject(&u.luce->object(), "InterruttoreSpento", {0, 0});
    spenta->GetComponent<dx::UIRect>()->SetAnchors({0, 0}, {1, 1});
    spenta->GetComponent<dx::UIRect>()->SetSizeDelta({0, 0});
    SceneObject* iconaSpenta =
        &dx::UiFactory::CreateIcon(spenta, "IconaLuceSpenta", dx::icons::kLightbulb, 30)->object();
    SceneObject* etichetta =
        &dx::UiFactory::CreateText(spenta, "EtichettaStudio", "Studio", {90, 20}, 14)->object();
    SceneObject* accesa =
        &dx::UiFactory::CreateIcon(&u.luce->object(), "IconaLuceAccesa", dx::icons::kSun, 30)->object();
    for (SceneObject* o : {iconaSpenta, etichetta, accesa}) {
        o->GetComponent<dx::UIRect>()->SetAnchors({1, 0.5f}, {1, 0.5f});
        o->GetComponent<dx::UIRect>()->SetAnchoredPosition({30, 0});  // beside the toggle, clear of its label
        o->GetComponent<dx::Graphic>()->raycastTarget = false;
    }
    etichetta->GetComponent<dx::UIRect>()->SetAnchoredPosition({-70, -20});
    SceneObject* studio = BuildStudioLights().object;
    p->switchLuce = {spenta, studio, accesa, &u.apriLuci->object(), s.lights.container};
    // The appearance settings start with the switch off (studio skins and lights): the switch shows it.
    u.luce->SetIsOnWithoutNotify(false);
    for (SceneObject* o : {accesa, &u.apriLuci->object(), s.lights.container}) o->SetActive(false);
    p->scriptLuci = g;
    for (SceneObject* m : s.hand.models) p->mani.push_back(m);
    p->mano = s.hand.renderers[0];
    p->sfondo = s.sky.renderer;
    p->scriptFlip = s.cameraFlip;
    p->scriptCamera = s.cameraNuova;
    p->scriptAntialias = s.antialias;
    p->edge = s.edge;
    p->fishEye = s.fisheye;
    p->manga3 = s.manga3;
    p->manga4 = s.manga4;
    p->paper1 = s.paper1;
    p->paper3 = s.paper3;
    p->comics = s.comics;
    p->bluePrint = s.bluePrint;
    p->sliderFisheye = u.sliderFisheye;
    p->toggleFisheye = u.toggleFisheye;
    p->toggleManga3 = u.toggleManga3;
    p->toggleManga4 = u.toggleManga4;
    p->togglePaper1 = u.togglePaper1;
    p->togglePaper3 = u.togglePaper3;
    p->toggleComics = u.toggleComics;
    p->toggleBluePrint = u.toggleBluePrint;
    p->foglia = u.foglia;
    p->luce = true;

    auto step = [&](dx::Button* b, const char* op, int v) { b->onClick.Bind(p, op, dx::Value{v}); };
    step(u.pelleMeno, "CambiaMateriale", -1);
    step(u.pellePiu, "CambiaMateriale", 1);
    step(u.manoMeno, "CambiaMano", -1);
    step(u.manoPiu, "CambiaMano", 1);
    step(u.cieloMeno, "CambiaCielo", -1);
    step(u.cieloPiu, "CambiaCielo", 1);
    step(u.grigliaMeno, "CambiaGriglie", -1);
    step(u.grigliaPiu, "CambiaGriglie", 1);
    u.luce->onValueChanged.Bind(p, "TurnLight");
    u.batteria->onClick.Bind(p, "CambiaBatterySave");
    u.specchio->onClick.Bind(p, "Mirror");
    u.edge->onClick.Bind(p, "CambiaEdge");
    // The creases button shows whether the crease shading is on.
    if (auto* sfondoEdge = u.edge->object().GetComponent<dx::UiImage>()) {
        u.edge->onClick.AddListener([sfondoEdge, filtro = s.edge] {
            const dx::UiTheme& tema = dx::UiTheme::Current();
            sfondoEdge->SetColor(filtro->enabled() ? tema.accent : tema.button);
        });
    }
    u.toggleFisheye->onValueChanged.Bind(p, "CambiaFishEyeBool");
    u.sliderFisheye->onValueChanged.Bind(p, "CambiaFishEye");
    u.rigaManga3->onClick.Bind(p, "CambiaManga3Bool");
    u.rigaManga4->onClick.Bind(p, "CambiaManga4Bool");
    u.rigaPaper1->onClick.Bind(p, "CambiaPaper1Bool");
    u.rigaPaper3->onClick.Bind(p, "CambiaPaper3Bool");
    u.rigaComics->onClick.Bind(p, "CambiaComicsBool");
    u.rigaBluePrint->onClick.Bind(p, "CambiaBluePrint3Bool");
    u.nessunEffetto->onClick.Bind(p, "DisattivaEffetti");

    // Lights: one colour applier and one picker per light.
    g->luciContainer = s.lights.container;
    g->Halo = s.lights.halo;
    g->camScript = s.cameraNuova;
    g->pers = p;
    g->selettore = u.selettoreLuce;
    g->damping = 90;
    for (std::size_t k = 0; k < 3; ++k) {
        auto* cc = Add<ChangeColor>(s.lights.lights[k]);
        cc->r = s.lights.markerRenderers[k];
        cc->luce = s.lights.light[k];
        auto* picker = Add<ColorPicker>(&u.picker[k].swatch->object());
        picker->Hue = u.picker[k].hue;
        picker->Saturation = u.picker[k].saturation;
        picker->Value = u.picker[k].value;
        picker->Alpha = u.picker[k].alpha;
        picker->cc = cc;
        u.picker[k].hue->onValueChanged.Bind(picker, "GetH");
        u.picker[k].saturation->onValueChanged.Bind(picker, "GetS");
        u.picker[k].value->onValueChanged.Bind(picker, "GetV");
        u.picker[k].alpha->onValueChanged.Bind(picker, "GetA");
        g->colorPickers.push_back(u.picker[k].root);
        g->luci.push_back(s.lights.light[k]);
        g->luciObj.push_back(s.lights.lights[k]);
        g->luciMesh.push_back(s.lights.markers[k]);
        g->luciMaterial.push_back(s.lights.markerMaterials[k]);
        g->scriptMaterial.push_back(cc);
        g->pickers.push_back(picker);
        g->pulsantiLuce.push_back(&u.selezionaLuce[k]->object());
        u.selezionaLuce[k]->onClick.Bind(g, "SelezionaLuce", dx::Value{int(k)});
    }
    u.apriLuci->onClick.Bind(g, "AttivaMenuLuci");
    u.confermaSetting->onClick.Bind(g, "DisttivaMenuLuci");
    // Closing the settings slides the lights panel out; opening them again brings the settings back.
    u.chiudiLuci->onClick.Bind(s.interfaccia, "EsciMenuSetting");
    u.chiudiLuci->onClick.Bind(s.interfaccia, "EntraMenuSetting");
    u.chiudiLuci->onClick.Bind(g, "DisttivaMenuLuci");

    // The prop.
    SceneObject* oggObj = SceneObject::Create("Oggetto");
    auto* o = Add<Oggetto>(oggObj);
    s.oggetto = o;
    o->containerOggetto = s.props.container;
    for (SceneObject* prop : s.props.objects) o->oggetti.push_back(prop);
    o->interfacciaOggetto = u.interfacciaOggetto;
    o->dropdown = u.oggetto;
    for (std::size_t k = 0; k < 3; ++k) {
        o->sliderScalaObj.push_back(&u.scalaOggetto[k]->object());
        o->sliderScala.push_back(u.scalaOggetto[k]);
        u.scalaOggetto[k]->onValueChanged.Bind(o, "SetScala", dx::Value{int(k)});
    }
    o->scala = {1, 1, 1};
    u.oggetto->onValueChanged.Bind(o, "AttivaOggetto");
    u.resetScala->onClick.Bind(o, "ResetScala");
    u.resetPosizione->onClick.Bind(o, "ResetPosizione");
    u.resetPosizione->onClick.Bind(o, "ResetRotazione");
    u.apriOggetto->onClick.Bind(o, "SetActiveInterfacciaOggettoInizio");
    auto* mover = Add<MoverOggetto>(u.trascina);
    mover->target = s.props.container;
    u.ruotaSinistra->onPress.Bind(mover, "RuotaOggetto", dx::Value{1});
    u.ruotaSinistra->onRelease.Bind(mover, "Ferma");
    u.ruotaDestra->onPress.Bind(mover, "RuotaOggetto", dx::Value{0});
    u.ruotaDestra->onRelease.Bind(mover, "Ferma");
    auto* knob = Add<RotaterOggetto>(u.pomello);
    knob->target = s.props.container;
    knob->immagineCheRuota = u.pomello;
    knob->telecamera = s.mainCamera;

    s.movimento->scriptPersonalizzazione = p;
    s.movimento->scriptLuci = g;
    s.movimento->oggetto = o;
}

// Capture flash, backdrop, suggestions, version, what's new, store page.
void WireShell(ProvaScene& s) {
    MainUi& u = s.ui;
    auto* fx = Add<ScattoFX>(u.flash);
    fx->img = u.flash->GetComponent<dx::UiImage>();
    Add<ScompariScritta>(u.scrittaSalva);

    SceneObject* sfondoObj = SceneObject::Create("GestoreSfondo");
    auto* bg = Add<ImmagineSfondo>(sfondoObj);
    s.immagineSfondo = bg;
    bg->toggle = u.sfondoMostra;
    bg->sfondo = s.backdrop.object;
    bg->sfondoObj = s.backdrop.object;
    bg->sfondoMat = s.backdrop.renderer->sharedMaterial();
    u.sfondoScegli->onClick.Bind(bg, "Bottone");
    u.sfondoMostra->onValueChanged.Bind(bg, "CheckMark");

    auto* sug = Add<Suggestion>(u.pannelloSuggerimento);
    sug->textField = u.testoSuggerimento;
    sug->pulsanteInvia = &u.inviaSuggerimento->object();
    sug->container = u.pannelloSuggerimento;
    u.inviaSuggerimento->onClick.Bind(sug, "StartSend");
    u.suggerimento->onClick.Bind(u.pannelloSuggerimento, "SetActive", dx::Value{true});
    u.chiudiSuggerimento->onClick.Bind(u.pannelloSuggerimento, "SetActive", dx::Value{false});

    Add<RetrieveVersion>(&u.versione->object());
    SceneObject* boardObj = SceneObject::Create("BulletinBoard");
    Add<BulletinBoard>(boardObj)->bulletin = u.bacheca;
    u.chiudiBacheca->onClick.Bind(u.bacheca, "SetActive", dx::Value{false});
    auto* rate = Add<RateApp>(&u.vota->object());
    u.vota->onClick.Bind(rate, "ApriLink");
}

}  // namespace

ProvaScene BuildProva() {
    ProvaScene s;
    dx::RenderSettings::SetAmbientLight(dx::Color(0.30f, 0.31f, 0.34f));

    // ---- the hand under the view pivot and the wrist chain ----
    s.perno = SceneObject::Create("Perno");
    SceneObject* p0 = SceneObject::Create("PolsoPointer0", s.perno);
    p0->node().SetLocalEulerAngles({0, 200, 0});
    SceneObject* p1 = SceneObject::Create("PolsoPointer1", p0);
    p1->node().SetLocalEulerAngles({45, 180, 180});
    SceneObject* p2 = SceneObject::Create("PolsoPointer2", p1);
    p2->node().SetLocalEulerAngles({45, 0, 180});
    s.polsoPointer = {p0, p1, p2};
    SceneObject* handRoot = SceneObject::Create("Mano", s.perno);
    // The hand's mount (HandBuilder.h): the built-in poses' pivot angles frame the hand from there.
    const dx::Quaternion mount = dx::Quaternion::Euler(kHandRootEuler);
    handRoot->node().SetLocalRotation(mount);
    handRoot->node().SetLocalPosition(-(mount * kHandRootCentre));
    s.skins = BuildSkins();
    s.hand = BuildHand(&handRoot->node(), s.skins.lit[0], kSelectionLayer);

    // ---- camera rig: pans move the main camera inside the rig ----
    s.cameraRig = SceneObject::Create("CameraRig");
    s.cameraRig->node().SetLocalPosition({0, 0.06f, -kDistanzaVista});
    s.camera = SceneObject::Create("Main Camera", s.cameraRig);
    s.camera->node().SetLocalPosition({0, -0.27f, 0});
    s.mainCamera = Add<dx::Camera>(s.camera);
    s.mainCamera->fieldOfView = 60;
    s.mainCamera->nearClipPlane = 0.05f;
    s.mainCamera->farClipPlane = 200;
    s.mainCamera->backgroundColor = dx::Color(0.12f, 0.12f, 0.14f);
    // Beside the main camera rather than under it: pans move the main camera, and touches read through a
    // camera that moved with them would lag the fingers.
    SceneObject* drag = SceneObject::Create("Drag Camera", s.cameraRig);
    drag->node().SetLocalPosition(s.camera->node().localPosition());
    s.dragCamera = Add<dx::Camera>(drag);
    s.dragCamera->fieldOfView = 60;
    s.dragCamera->SetEnabled(false);  // only for the touch maths: never draws
    s.sky = BuildSky(s.camera);
    s.backdrop = BuildBackdrop(s.camera);

    // Screen filters, in the renderer's fixed order.
    struct F {
        dx::ScreenFilter** slot;
        dx::FilterKind kind;
        bool on;
    } filters[] = {
        {&s.fisheye, dx::FilterKind::Fisheye, false},    {&s.edge, dx::FilterKind::Crease, false},
        {&s.manga3, dx::FilterKind::ScreenTone, false},  {&s.manga4, dx::FilterKind::InkLine, false},
        {&s.paper1, dx::FilterKind::PaperGrain, false},  {&s.paper3, dx::FilterKind::Pencil, false},
        {&s.comics, dx::FilterKind::Comics, false},      {&s.bluePrint, dx::FilterKind::Blueprint, false},
        {&s.antialias, dx::FilterKind::Antialias, true},
    };
    for (auto& f : filters) {
        *f.slot = s.camera->AddComponent<dx::ScreenFilter>(f.kind);
        (*f.slot)->SetEnabled(f.on);
    }

    // ---- lights, floor, props ----
    s.lights = BuildLightRig({0, -0.1f, 0});
    s.grids = BuildGrids(-0.8f);
    s.props = BuildProps(&s.perno->node());

    // ---- the touch surface behind everything, for the orbit camera ----
    // It lies in the plane of the view pivot, so touches' world deltas are measured at the hand's depth:
    // a two-finger pan carries the hand with the fingers, and drag turns scale with the hand on screen.
    SceneObject* surface = SceneObject::Create("SuperficieTocco", s.cameraRig);
    surface->SetLayer(kSurfaceLayer);
    surface->node().SetLocalPosition(-s.cameraRig->node().localPosition());
    auto* box = Add<dx::BoxCollider>(surface);
    box->size = {400, 400, 0.01f};
    s.surface = Add<Touchable>(surface);
    // The drag camera is never mirrored: the orbit controller mirrors touch deltas itself.
    s.surface->telecamera = s.dragCamera;
    s.surface->layerMask = 1u << kSurfaceLayer;
    s.surface->lunghezzaRaycast = 100;
    s.surface->canPassThroughUI = false;
    // Phones in portrait: the rig steps back so the 4:3 framing of the poses stays whole.
    auto* inquadratura = Add<InquadraturaSchermo>(s.cameraRig);
    inquadratura->distanza = kDistanzaVista;
    inquadratura->superficie = &surface->node();

    // ---- UI and behaviours ----
    s.ui = BuildMainUi();

    SceneObject* shellObj = SceneObject::Create("Interfaccia");
    s.interfaccia = Add<Interfaccia>(shellObj);
    {
        Interfaccia* i = s.interfaccia;
        MainUi& u = s.ui;
        i->apriChiudiMano = u.apriChiudiMano;
        i->setting = &u.setting->object();
        i->freePose = &u.freePose->object();
        i->pose = &u.pose->object();
        i->lucchetto = u.lucchetto;
        i->testoSelect = u.testoSelect;
        i->iconaFree = u.iconaFree;
        i->iconaFreeConferma = u.iconaFreeConferma;
        i->confermaSetting = u.confermaSetting;
        i->confermaPose = u.confermaPose;
        i->colliderSlider = u.colliderSlider;
        i->menuLuci = u.menuLuci;
        i->menuSetting = u.menuSetting;
        i->menuFx = u.menuFx;
        i->menuOggetto = u.menuOggetto;
        i->menuSettingStart = u.menuSettingStart;
        i->menuSettingFine = u.menuSettingFine;
        i->menuPose = u.menuPose;
        i->menuPoseStart = u.menuPoseStart;
        i->menuPoseFine = u.menuPoseFine;
        i->menuSalvataggio = u.menuSalvataggio;
        i->menuSalvataggioStart = u.menuSalvataggioStart;
        i->menuSalvataggioFine = u.menuSalvataggioFine;
        i->menuCarica = u.menuCarica;
        i->canvasVera = &u.canvas->object();
        i->scatto = u.flash;
        i->creditMenu = u.creditMenu;
        i->interceptor = u.interceptor;
        i->screenSalvato = u.screenSalvato;
        auto bind = [&](dx::Button* b, const char* op) { b->onClick.Bind(i, op); };
        bind(u.setting, "EntraMenuSetting");
        bind(u.confermaSetting, "EsciMenuSetting");
        bind(u.pose, "EntraMenuPose");
        bind(u.confermaPose, "EsciMenuPose");
        bind(u.apriLuci, "EntraMenuLuci");
        bind(u.apriFx, "EntraMenuFx");
        // The sub-panels' back buttons go back to the settings, not to an empty screen.
        bind(u.chiudiFx, "EsciMenuFx");
        bind(u.chiudiFx, "EntraMenuSetting");
        bind(u.apriOggetto, "EntraMenuOggetto");
        bind(u.chiudiOggetto, "EsciMenuOggetto");
        bind(u.chiudiOggetto, "EntraMenuSetting");
        bind(u.apriSalva, "EntraMenuSalvataggio");
        bind(u.chiudiSalva, "EsciMenuSalvataggio");
        bind(u.apriCarica, "EntraMenuCarica");
        bind(u.chiudiCarica, "EsciMenuCarica");
        bind(u.credits, "EntraCredit");
        bind(u.chiudiCredit, "EsciCredit");
        bind(u.orientamento, "CheckOrientation");
        bind(u.scatta, "CatturaImmagine");
    }

    // The orbit camera on the main camera, the mirror view, and the alternative controller (off).
    s.cameraNuova = Add<CameraNuova>(s.camera);
    s.cameraNuova->cameraMain = s.mainCamera;
    s.cameraNuova->cameraDrag = s.dragCamera;
    s.cameraNuova->pernoMani = s.perno;
    s.cameraNuova->scriptIntefaccia = s.interfaccia;
    // Touch deltas are world units at the hand's depth per frame, times the frame time: at 60 frames a
    // second a drag across half a landscape screen turns the hand about 150 degrees.
    s.cameraNuova->velocitaRotazione = 6000;
    // Pinches measured at the hand's depth too: spreading two fingers by a third of the screen's height
    // zooms in by about a sixth of the field of view.
    s.cameraNuova->velocitaZoom = 1200;
    // Orthographic half-heights that show the hand at about the size the fields of view 30..90 show it
    // (the hand's plane is 1.52 from the camera: 1.52 x tan 15 .. 1.52 x tan 45).
    s.cameraNuova->zoomOrthoMinimo = 0.41f;
    s.cameraNuova->zoomOrthoMassimo = 1.52f;
    Add<RotellaZoom>(s.camera)->camera = s.cameraNuova;  // the desktop's zoom
    s.cameraFlip = Add<CameraFlip>(s.camera);
    s.cameraFlip->cam = s.mainCamera;
    s.cameraMia = Add<CameraMia>(s.camera);
    s.cameraMia->telecamera = s.mainCamera;
    s.cameraMia->cameraFlip = s.cameraFlip;
    s.cameraMia->perno = s.perno;
    s.cameraMia->pernoMani = s.perno;
    s.cameraMia->interf = s.interfaccia;
    s.cameraMia->SetEnabled(false);
    {
        auto& g = s.surface->eventiGestures;
        g.onRotateBegin.Bind(s.cameraNuova, "OnRotateStarted");
        g.onRotateChanged.Bind(s.cameraNuova, "OnRotateChanged");
        g.onPinchBegin.Bind(s.cameraNuova, "OnZoomStarted");
        g.onPinchChanged.Bind(s.cameraNuova, "OnZoomChanged");
        g.onPanBegin.Bind(s.cameraNuova, "OnPanStarted");
        g.onPanChanged.Bind(s.cameraNuova, "OnPanChanged");
        g.onGestureEnd.Bind(s.cameraNuova, "OnGestureEnd");
        s.surface->eventiTocco.onDrag.Bind(s.cameraNuova, "OnDrag");
        s.ui.lucchetto->onClick.Bind(s.cameraNuova, "Blocca");
        // The lock button shows the lock's state: a closed padlock while the view is locked.
        if (auto* icona = s.ui.lucchetto->object().GetComponentInChildren<dx::Text>(true)) {
            s.ui.lucchetto->onClick.AddListener([icona, camera = s.cameraNuova] {
                icona->SetText(
                    dx::utf8::FromCodepoint(camera->isLocked ? dx::icons::kLock : dx::icons::kUnlock));
            });
        }
        s.ui.prospettiva->onClick.Bind(s.cameraNuova, "CambiaProspettiva");
    }

    // ---- the posing behaviour ----
    SceneObject* movObj = SceneObject::Create("Movimento");
    s.movimento = Add<Movimento>(movObj);
    {
        Movimento* m = s.movimento;
        m->interf = s.interfaccia;
        m->cam = s.cameraMia;
        m->scriptCameraNuova = s.cameraNuova;
        m->telecamera = s.camera;
        m->perno = s.perno;
        m->scrittaSalva = s.ui.scrittaSalva;
        m->pulsanteUndo = &s.ui.undo->object();
        // Tuned on a phone and with a mouse: a tap may wander a little; closing takes about a second.
        m->velocitaChiusura = 90;
        m->sogliaTap = 12;
        m->layerMask = 1u << kSelectionLayer;
        m->velocitaRotateNew = 30;
        m->polso = s.hand.bones[0];
        for (std::size_t k = 0; k < 3; ++k) m->polsoPointer[k] = s.polsoPointer[k];
        m->menuPolso = s.ui.menuPolso;
        m->ruotaPolso = s.camera;
        for (int f = 0; f < 5; ++f)
            for (int ph = 0; ph < 3; ++ph) {
                std::string n = HandRig::PhalanxName(f, ph);
                SetRef(m, n, s.hand.bone(n));
            }
        for (std::size_t i = 0; i < 20; ++i) {
            SetRef(m, SliderNames()[i], s.ui.sliders[i]);
            auto* presa = Add<PresaSlider>(&s.ui.sliders[i]->object());
            presa->slider = s.ui.sliders[i];
            presa->movimento = m;
            s.ui.sliders[i]->onValueChanged.Bind(presa, "Cambiato");
            s.ui.sliders[i]->onValueChanged.Bind(m, "AggiornaTotale");
        }
        // Markers: one per selection code, drawn on the back of the part.
        auto markerMat = dx::Material::Create("Dexilo/UnlitColor", "Selettore");
        markerMat->SetColor("_Color", dx::Color(0.25f, 0.6f, 1.0f, 0.85f));
        markerMat->SetRenderQueue(dx::kQueueTransparent);
        auto sphere = dx::Mesh::Sphere(0.5f, 16, 12);
        for (int code = 0; code < 16; ++code) {
            MarkerPlace mp = MarkerFor(code);
            SceneObject* mk = SceneObject::Create("Selettore" + std::to_string(code),
                                                  &s.hand.bones[std::size_t(mp.bone)]->node());
            mk->node().SetLocalPosition(mp.offset);
            mk->node().SetLocalScale(Vector3::one() * mp.size * 2.0f);
            auto* r = Add<dx::MeshRenderer>(mk);
            r->mesh = sphere;
            r->SetSharedMaterial(markerMat);
            r->castShadows = false;
            mk->SetActive(false);
            m->selettori.push_back(mk);
        }
        s.ui.freePose->onClick.Bind(m, "SelectMode");
        const char* axes[6] = {"x+", "x-", "y+", "y-", "z+", "z-"};
        for (std::size_t k = 0; k < 6; ++k) {
            s.ui.polso[k]->onPress.Bind(m, "RuotaPolsoOn", dx::Value{std::string(axes[k])});
            s.ui.polso[k]->onRelease.Bind(m, "RuotaPolsoOff", dx::Value{std::string(axes[k])});
        }
        s.ui.resetPolso->onClick.Bind(m, "ResetPolso");
        s.ui.resetPerno->onClick.Bind(m, "ResetPerno");
        // Hold to act: true while held, false on release.
        s.ui.apriMano->onPress.Bind(m, "ApriManoSwitch", dx::Value{true});
        s.ui.apriMano->onRelease.Bind(m, "ApriManoSwitch", dx::Value{false});
        s.ui.chiudiMano->onPress.Bind(m, "ChiudiManoSwitch", dx::Value{true});
        s.ui.chiudiMano->onRelease.Bind(m, "ChiudiManoSwitch", dx::Value{false});
        s.ui.undo->onClick.Bind(m, "Undo");
        static const char* poses[12] = {
            "CaricaPosa_1_Base",    "CaricaPosa_2_Pugno",      "CaricaPosa_3_Ok",
            "CaricaPosa_4_V",       "CaricaPosa_5_PolliceSu",  "CaricaPosa_6_Pistola",
            "CaricaPosa_7_Indica",  "CaricaPosa_8_Arricciata", "CaricaPosa_9_Hawai",
            "CaricaPosa_10_Spider", "CaricaPosa_11_Spook",     "CaricaPosa_12_Cigno"};
        for (std::size_t k = 0; k < 12; ++k) s.ui.posaFissa[k]->onClick.Bind(m, poses[k]);
        m->listaPosePreset = CaricaPosePreset();
        for (std::size_t k = 0; k < s.ui.posaPreset.size(); ++k)
            s.ui.posaPreset[k]->onClick.Bind(m, "CaricaPosaPreset", dx::Value{int(k)});
        // Slots are numbered from 1 as their buttons read; the panel slides away once one is chosen.
        auto* conferma = Add<ConfermaSalva>(s.ui.menuSalvataggio);
        conferma->movimento = m;
        conferma->interfaccia = s.interfaccia;
        conferma->scheda = s.ui.confermaSovrascrivi;
        conferma->domanda = s.ui.domandaSovrascrivi;
        s.ui.sostituisci->onClick.Bind(conferma, "Sostituisci");
        s.ui.mantieni->onClick.Bind(conferma, "Annulla");
        for (std::size_t k = 0; k < s.ui.slotSalva.size(); ++k) {
            s.ui.slotSalva[k]->onClick.Bind(conferma, "Scegli", dx::Value{int(k) + 1});
            s.ui.slotCarica[k]->onClick.Bind(m, "CaricaPosaUtente", dx::Value{int(k) + 1});
            s.ui.slotCarica[k]->onClick.Bind(s.interfaccia, "EsciMenuCarica");
        }
    }
    WireDressing(s);
    WireShell(s);
    return s;
}

}  // namespace dexilo::content
