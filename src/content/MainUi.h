#pragma once
// The main scene's screen furniture, built from the UI toolkit: every control the behaviours are
// wired to, named as the behaviours' fields and the scripted sessions expect. The builder only lays
// out; Prova.cpp binds the controls to the behaviours.
#include <array>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"

class Movimento;
class Interfaccia;

namespace dexilo::content {

// Keeps the canvas's whole reference rectangle on screen whatever the screen's shape: scales by
// height on screens wider than the reference, by width on narrower ones (tall phones in portrait).
class AdattaScala : public dx::Behaviour {
    DX_REFLECTED(AdattaScala)
  public:
    dx::Ref<dx::CanvasScaler> scaler;
    void Applica();
    void Awake() override { Applica(); }
    void Update() override { Applica(); }
};

// The slot panels show which slots hold a pose (slots count from 1). The load panel offers only those:
// each time it opens, a slot's button is interactable exactly when the preferences store has that
// slot's record. The save panel (`segnaOccupati`) keeps every slot pressable and colours the taken
// ones, so a save that replaces a pose is never a surprise; it follows saves made while it is open.
class SlotOccupati : public dx::Behaviour {
    DX_REFLECTED(SlotOccupati)
  public:
    std::vector<dx::Ref<dx::Button>> slot;
    bool segnaOccupati = false;
    void OnEnable() override;
    void Update() override;

  private:
    void Aggiorna();
};

// Saving over a slot that holds a pose asks first: a saved pose is the user's work, and one mistaken tap
// on the save panel must not replace it. An empty slot saves at once. Either way the save is the posing
// behaviour's own, and the panel slides away once a pose is saved.
class ConfermaSalva : public dx::Behaviour {
    DX_REFLECTED(ConfermaSalva)
  public:
    dx::Ref<::Movimento> movimento;
    dx::Ref<::Interfaccia> interfaccia;
    dx::SceneObject* scheda = nullptr;  // the question card, a modal layer
    dx::Ref<dx::Text> domanda;
    int inAttesa = 0;  // the slot waiting for an answer; 0 while none is
    void Scegli(int slot);
    void Sostituisci();
    void Annulla();

  private:
    void Salva(int slot);
};

// A posing slider's caption followed by its angle, so a pose can be read off and matched by number.
class EtichettaAngolo : public dx::Behaviour {
    DX_REFLECTED(EtichettaAngolo)
  public:
    dx::Ref<dx::Slider> slider;
    dx::Ref<dx::Text> testo;
    std::string nome;  // the caption without the angle
    void Update() override;

  private:
    int mostrato_ = 1 << 30;  // the whole degrees on show
};

struct ColorPickerUi {
    dx::SceneObject* root = nullptr;  // the picker's panel (swatch and sliders)
    dx::UiImage* swatch = nullptr;
    dx::Slider *hue = nullptr, *saturation = nullptr, *value = nullptr, *alpha = nullptr;
};

struct MainUi {
    dx::Canvas* canvas = nullptr;
    dx::CanvasScaler* scaler = nullptr;

    // Main buttons and the select mode.
    dx::Button *lucchetto = nullptr, *freePose = nullptr, *pose = nullptr, *setting = nullptr;
    dx::SceneObject *iconaFree = nullptr, *iconaFreeConferma = nullptr, *testoSelect = nullptr;
    dx::SceneObject* colliderSlider = nullptr;
    dx::SceneObject* apriChiudiMano = nullptr;
    dx::Button *apriMano = nullptr, *chiudiMano = nullptr, *undo = nullptr;
    dx::Button *scatta = nullptr, *prospettiva = nullptr, *specchio = nullptr;

    // Posing panel: twenty sliders in joint-table order, the wrist menu.
    dx::SceneObject* pannelloPosa = nullptr;
    std::array<dx::Slider*, 20> sliders{};
    dx::SceneObject* menuPolso = nullptr;
    std::array<dx::Button*, 6> polso{};  // x+ x- y+ y- z+ z-
    dx::Button *resetPolso = nullptr, *resetPerno = nullptr;

    // Sliding panels and their markers.
    dx::SceneObject *menuSetting = nullptr, *menuLuci = nullptr, *menuFx = nullptr, *menuOggetto = nullptr;
    dx::SceneObject *menuSettingStart = nullptr, *menuSettingFine = nullptr;
    dx::SceneObject *menuPose = nullptr, *menuPoseStart = nullptr, *menuPoseFine = nullptr;
    dx::SceneObject *menuSalvataggio = nullptr, *menuCarica = nullptr;
    dx::SceneObject *menuSalvataggioStart = nullptr, *menuSalvataggioFine = nullptr;
    dx::SceneObject* creditMenu = nullptr;
    dx::Button *confermaSetting = nullptr, *confermaPose = nullptr;

    // Poses panel.
    std::array<dx::Button*, 12> posaFissa{};
    std::vector<dx::Button*> posaPreset;
    dx::Button *apriSalva = nullptr, *apriCarica = nullptr;
    std::array<dx::Button*, 9> slotSalva{}, slotCarica{};
    dx::Button *chiudiSalva = nullptr, *chiudiCarica = nullptr;
    dx::SceneObject* scrittaSalva = nullptr;
    dx::SceneObject* confermaSovrascrivi = nullptr;  // "replace the pose in slot N?" card
    dx::Text* domandaSovrascrivi = nullptr;
    dx::Button *sostituisci = nullptr, *mantieni = nullptr;

    // Settings panel.
    dx::Button *pelleMeno = nullptr, *pellePiu = nullptr, *manoMeno = nullptr, *manoPiu = nullptr;
    dx::Button *cieloMeno = nullptr, *cieloPiu = nullptr, *grigliaMeno = nullptr, *grigliaPiu = nullptr;
    dx::Toggle* luce = nullptr;
    dx::Button* batteria = nullptr;
    dx::UiImage* foglia = nullptr;
    dx::Button *orientamento = nullptr, *sfondoScegli = nullptr, *credits = nullptr, *suggerimento = nullptr;
    dx::Toggle* sfondoMostra = nullptr;
    dx::Button *apriLuci = nullptr, *apriFx = nullptr, *apriOggetto = nullptr, *vota = nullptr;

    // Lights panel.
    std::array<dx::Button*, 3> selezionaLuce{};
    dx::SceneObject* selettoreLuce = nullptr;  // marks the selected light's button
    std::array<ColorPickerUi, 3> picker{};
    dx::Button* chiudiLuci = nullptr;

    // Effects panel.
    dx::Toggle *toggleFisheye = nullptr, *toggleManga3 = nullptr, *toggleManga4 = nullptr,
               *togglePaper1 = nullptr, *togglePaper3 = nullptr, *toggleComics = nullptr,
               *toggleBluePrint = nullptr;
    // The style rows: pressing a row switches its style; its toggle only shows the state.
    dx::Button *rigaManga3 = nullptr, *rigaManga4 = nullptr, *rigaPaper1 = nullptr, *rigaPaper3 = nullptr,
               *rigaComics = nullptr, *rigaBluePrint = nullptr, *edge = nullptr;
    dx::Slider* sliderFisheye = nullptr;
    dx::Button *nessunEffetto = nullptr, *chiudiFx = nullptr;

    // Prop panel.
    dx::Dropdown* oggetto = nullptr;
    dx::SceneObject* interfacciaOggetto = nullptr;  // sizes and handles, hidden without a prop
    dx::SceneObject* trascina = nullptr;            // drag pad that moves the prop
    std::array<dx::Slider*, 3> scalaOggetto{};
    dx::Button *resetScala = nullptr, *resetPosizione = nullptr, *ruotaSinistra = nullptr,
               *ruotaDestra = nullptr;
    dx::SceneObject* pomello = nullptr;  // the knob's handle area
    dx::SceneObject* pomelloManiglia = nullptr;
    dx::Button* chiudiOggetto = nullptr;

    // Capture, notices, small behaviours.
    dx::SceneObject *flash = nullptr, *interceptor = nullptr, *screenSalvato = nullptr;
    dx::Text* versione = nullptr;
    dx::SceneObject* bacheca = nullptr;  // what's new
    dx::Button* chiudiBacheca = nullptr;
    dx::SceneObject* pannelloSuggerimento = nullptr;  // the dimmed layer; the card is its child
    dx::TextField* testoSuggerimento = nullptr;
    dx::Button *inviaSuggerimento = nullptr, *chiudiSuggerimento = nullptr;
    dx::Button* chiudiCredit = nullptr;
};

// Slider object names in joint-table order ("slideFalangeIndiceX" ...).
const std::array<const char*, 20>& SliderNames();
// The joint limits: [min, max] of each slider, containing every built-in pose's angle.
const std::array<std::array<float, 2>, 20>& SliderRanges();

MainUi BuildMainUi();

}  // namespace dexilo::content
