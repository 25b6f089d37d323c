#pragma once
// GestoreLuci: the three coloured lights around the hand. It selects one light (or none: then all
// three together), shows a marker mesh per light while the lights menu is open, and turns the whole
// rig or the selected light about the rig's centre when one finger drags across the screen.
//
//   lightButton[k]->onClick.Bind(luci, "SelezionaLuce", k);
//   openLights->onClick.Bind(luci, "AttivaMenuLuci");   closeLights->onClick.Bind(luci, "DisttivaMenuLuci");
//
// Index k of luci, luciObj, luciMesh, luciMaterial, scriptMaterial, pickers, pulsantiLuce and
// colorPickers is the same light; colorPickers' length is the number of lights.
//
// Per frame (while `lucchetto` is clear): a single touch that has travelled more than 5 pixels from
// where it began turns the rig (nothing selected) or the selected light about the main camera's up
// direction (horizontal finger motion) and forward direction (vertical), both through the rig's
// centre. Each finger step counts at most 15 pixels per axis, is converted to inches with the screen
// density (160 dpi when the platform reports none) and rescaled from the touch's own update
// interval (0.01 s when it reports 0) to the frame time; `damping` is degrees per inch.
// A touch over the UI keeps drags off until some touch ends.
//
// Missing references are logged once and the step that needs them is skipped; entries missing from
// the per-light lists are skipped one by one. A light number outside the lists is ignored (logged).
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"
#include "scene/Arredo.h"

namespace dx {
class Light;
}
class CameraNuova;
class ChangeColor;
class ColorPicker;
class Personalizzazione;

class GestoreLuci : public dx::Behaviour {
    DX_REFLECTED(GestoreLuci)
  public:
    static constexpr float kSogliaTrascinamento = 5;    // pixels from the touch's start
    static constexpr float kPassoMassimo = 15;          // pixels per axis and touch step
    static constexpr float kIntervalloRiserva = 0.01f;  // seconds, for a touch step reported as 0

    // ---- settings and scene references ----
    bool lucchetto = true;  // drags do not turn lights; set while the lights menu is closed
    std::vector<dx::Ref<dx::SceneObject>> colorPickers;  // one colour panel per light
    dx::Ref<dx::SceneObject> luciContainer;              // node: the rig; its position is the centre
    std::vector<dx::Ref<dx::Light>> luci;
    std::vector<dx::Ref<dx::SceneObject>> luciObj;   // nodes of the lights
    std::vector<dx::Ref<dx::SceneObject>> luciMesh;  // markers
    std::vector<dx::MaterialPtr> luciMaterial;       // marker materials, tinted when shown
    dx::Ref<dx::SceneObject> Halo;                   // node: ring around the selected light's marker
    dx::Ref<CameraNuova> camScript;                  // the orbit controller (light mode)
    std::vector<dx::Ref<ChangeColor>> scriptMaterial;
    std::vector<dx::Ref<ColorPicker>> pickers;
    dx::Ref<Personalizzazione> pers;                     // for the light switch `luce`
    std::vector<dx::Ref<dx::SceneObject>> pulsantiLuce;  // nodes: the light-selection buttons
    dx::Ref<dx::SceneObject> selettore;                  // node: marker over the selected button
    int luceSelezionata = -1;                            // 0..2, -1 for none
    float damping = 90;                                  // degrees per inch of finger travel

    // ---- operations ----
    // Selects light `luc`, or deselects it when it is already selected.
    void SelezionaLuce(int luc);
    // The lights menu opened / closed.
    void AttivaMenuLuci();
    void DisttivaMenuLuci();
    // Markers tinted with their lights' colours, and shown while the lights menu is open / hidden.
    void AccendiLuci();
    void SpegniLuci();
    // Each marker takes its light's colour through its ChangeColor.
    void AggiornaLuci();

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    int NumeroLuci() const { return int(colorPickers.size()); }
    void MostraPannello(int luc);
    void MostraMarcatori(bool acceso);
    // Entry k of `lista` (materials or colour appliers) takes the colour of light k.
    template <class Lista>
    void Tingi(const Lista& lista, const char* nome);

    dx::Vector2 posToccoIniziale;  // pixels, where the current one-finger touch began
    bool canRotate = false;        // the current touch has travelled more than the threshold
    bool toccaUI = false;          // a touch is over a UI element
    float dpi = arredo::kDensitaRiserva;
    arredo::Avvisi avvisi_{"GestoreLuci"};
};
