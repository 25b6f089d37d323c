#pragma once
// The app's screen furniture: the row of main buttons (lock, select mode, poses, settings), the sliding
// panels (settings with its lights / effects / prop sub-panels, poses, save, load), the credits panel,
// the look of select mode and of the locked view, the screen orientation and the capture sequence.
//
// Every field is a reference to scene content wired by the scene builder; a missing reference makes
// the operations that need it skip that step (logged once per field), never fail. Fields marked
// "node" hold the scene object whose node is meant, since a node lives and dies with its object.
//
// Buttons shrink to 0 / grow back to 1 in 0.35 s and stop taking presses before they shrink. Panels
// slide in 0.35 s to the world position their marker has at the time of the call.
// Orientation: "orientationVertical" in the preferences store (1 portrait, 0 or absent landscape),
// applied at start; portrait lays the UI out for 720 x 1280, landscape for 800 x 600.
// Capture: the UI canvas is hidden from the press until 0.4 s; the frame is captured at the end of
// the first frame after 0.1 s and saved as PNG into the gallery album "DexiloGallery" as
// "Dexilo<n>.png"; the log then says "Permission result: <Granted|Denied|ShouldAsk>".
#include <set>
#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Routine.h"

namespace dx {
class Button;
}

class Interfaccia : public dx::Behaviour {
    DX_REFLECTED(Interfaccia)
  public:
    static constexpr float kDurataBottone = 0.35f;  // button shrink / grow
    static constexpr float kDurataMenu = 0.35f;     // panel slide
    static constexpr float kRitardoScatto = 0.1f;   // press -> capture
    static constexpr float kRitardoRimetti = 0.4f;  // press -> UI back
    static constexpr const char* kChiaveOrientamento = "orientationVertical";

    dx::Ref<dx::SceneObject> apriChiudiMano;  // open/close-hand controls, select mode only
    dx::Ref<dx::SceneObject> setting;         // node: the settings button
    dx::Ref<dx::SceneObject> freePose;        // node: the select-mode button
    dx::Ref<dx::SceneObject> pose;            // node: the poses button
    dx::Ref<dx::Button> lucchetto;            // the lock button
    dx::Ref<dx::SceneObject> testoSelect;     // prompt shown in select mode
    dx::Ref<dx::SceneObject> iconaFree;
    dx::Ref<dx::SceneObject> iconaFreeConferma;
    dx::Ref<dx::Button> confermaSetting;  // closes the settings panel
    dx::Ref<dx::Button> confermaPose;     // closes the poses panel
    dx::Ref<dx::SceneObject> colliderSlider;
    dx::Ref<dx::SceneObject> menuLuci;              // node: lights panel
    dx::Ref<dx::SceneObject> menuSetting;           // node: settings panel
    dx::Ref<dx::SceneObject> menuFx;                // node: screen-effects panel
    dx::Ref<dx::SceneObject> menuOggetto;           // node: prop panel
    dx::Ref<dx::SceneObject> menuSettingStart;      // node: off-screen marker of settings and its sub-panels
    dx::Ref<dx::SceneObject> menuSettingFine;       // node: on-screen marker of the same
    dx::Ref<dx::SceneObject> menuPose;              // node: poses panel
    dx::Ref<dx::SceneObject> menuPoseStart;         // node: its off-screen marker
    dx::Ref<dx::SceneObject> menuPoseFine;          // node: its on-screen marker
    dx::Ref<dx::SceneObject> menuSalvataggio;       // node: save panel
    dx::Ref<dx::SceneObject> menuSalvataggioStart;  // node: off-screen marker of save and load
    dx::Ref<dx::SceneObject> menuSalvataggioFine;   // node: on-screen marker of save and load
    dx::Ref<dx::SceneObject> menuCarica;            // node: load panel
    dx::Ref<dx::SceneObject> canvasVera;            // the UI canvas: hidden while capturing
    dx::Ref<dx::SceneObject> scatto;                // flash overlay (ScattoFX)
    dx::Ref<dx::SceneObject> creditMenu;            // node: credits panel
    dx::Ref<dx::SceneObject> interceptor;           // keeps touches off the scene while capturing
    dx::Ref<dx::SceneObject> screenSalvato;         // "saved" notice

    // Buttons: non-interactable at once, then scale to 0 (ease-out quad) / interactable, scale to 1
    // (ease-in quad). `obj` must carry a button; without one only the scale tween runs (logged).
    void Scompari(dx::SceneObject* obj);
    void Appari(dx::SceneObject* obj);

    void EntraMenuSetting();
    void EsciMenuSetting();
    void EntraMenuLuci();
    void EntraMenuFx();
    void EsciMenuFx();
    void EntraMenuOggetto();
    void EsciMenuOggetto();
    void EntraMenuPose();
    void EsciMenuPose();
    void EntraMenuSalvataggio();
    void EsciMenuSalvataggio();
    void EntraMenuCarica();
    void EsciMenuCarica();
    void EntraCredit();
    void EsciCredit();

    void DisattivaMenuSetting();
    void DisattivaMenuLuci();
    void DisattivaMenuFx();
    void DisattivaMenuOggetto();
    void DisattivaMenuPose();
    void DisattivaMenuSalvataggio();
    void DisattivaMenuCarica();

    void MenuFreePose();
    void TogliMenuFreePose();
    void MenuLucchetto();
    void TogliMenuLucchetto();

    void OnPortrait();
    void OnLandscape();
    void CheckOrientation();

    // Capture: hide the UI, capture at the end of the first frame after 0.1 s, UI back at 0.4 s.
    void CatturaImmagine();
    void Scatta();
    void RimettiTutto();

    void Start() override;

    // The capture's album and file pattern ("{0}" = the smallest free number from 1).
    static constexpr const char* kAlbum = "DexiloGallery";
    static constexpr const char* kSchemaFile = "Dexilo{0}.png";

  private:
    using Off = void (Interfaccia::*)();
    // Slides `panel` to where `marker` stands now, easing out (entering) or in; `off` runs at the end.
    void Sposta(const dx::Ref<dx::SceneObject>& panel, const char* panelName,
                const dx::Ref<dx::SceneObject>& marker, const char* markerName, bool easeOut, Off off);
    void Attiva(const dx::Ref<dx::SceneObject>& obj, bool on, const char* field);
    // The main buttons: lock and select mode optional, poses and settings always.
    void Principali(bool show, bool lock, bool select);
    dx::SceneObject* Oggetto(const dx::Ref<dx::SceneObject>& o, const char* field);
    dx::SceneObject* Oggetto(const dx::Ref<dx::Button>& b, const char* field);
    void Manca(const char* field);
    void ApplicaRisoluzione(float w, float h);
    dx::Routine TakeScreenshotAndSave();

    std::set<std::string> warned_;  // fields already reported missing
};
