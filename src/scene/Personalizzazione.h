#pragma once
// Personalizzazione: the appearance menu. It holds the user's choices of skin, hand model, sky,
// floor grid, mirror and light switch, applies them to the scene, switches the screen filters and
// runs the battery-saving mode, the one choice it stores itself ("BatterySave", 1 on / 0 off).
//
//   skinNext->onClick.Bind(pers, "CambiaMateriale", 1);     skinPrev->onClick.Bind(pers, "CambiaMateriale",
//   -1); lightSwitch->onValueChanged.Bind(pers, "TurnLight");     battery->onClick.Bind(pers,
//   "CambiaBatterySave"); sliderFisheye->onValueChanged.Bind(pers, "CambiaFishEye");
//   toggleFisheye->onValueChanged.Bind(pers, "CambiaFishEyeBool");
//   manga3Button->onClick.Bind(pers, "CambiaManga3Bool");  // a press that does not flip the toggle itself
//
// Stepping (CambiaMateriale / CambiaMano / CambiaCielo / CambiaGriglie): index + step, past the end
// gives 0, before the start the last entry; a step of 0 re-applies the stored choice, and wraps a
// stored index far outside the list (a pose's -7 gives the last entry, 1000 gives 0). An empty list
// leaves everything as it is (logged).
// Skins: `materialiLight[m]` while the light switch is on, else `materiali[m]`; on hand model 3,
// skin 7 is replaced by entry 0 of the alternative list of the same set.
// Style filters: manga 3, manga 4, paper 1, paper 3, comics and blueprint form one exclusive group;
// each Cambia...Bool flips its own toggle (silently, so a binding on the toggle cannot loop) and
// leaves at most its own filter on. Fisheye, crease shading and antialiasing are apart from it.
// Battery saving on: 40 frames per second, antialiasing off, green leaf; off: 60 frames per second,
// grey leaf, antialiasing left as it is.
// Per frame: while the L key is held the fisheye amount is -0.01 (a development aid).
//
// Missing references are logged once and the step that needs them is skipped.
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"
#include "scene/Arredo.h"

namespace dx {
class Renderer;
class ScreenFilter;
class Slider;
class Toggle;
class UiImage;
}  // namespace dx
class CameraFlip;
class CameraNuova;
class GestoreLuci;

class Personalizzazione : public dx::Behaviour {
    DX_REFLECTED(Personalizzazione)
  public:
    static constexpr const char* kChiaveBatteria = "BatterySave";
    static constexpr int kFpsRisparmio = 40;
    static constexpr int kFpsNormale = 60;
    static constexpr float kOutline = 0.017f;  // "_Outline" of the toon skins 5 and 6
    static constexpr float kFishEyeAiuto = -0.01f;

    // ---- choices ----
    int materiale = 0;  // skin, index into materiali / materialiLight
    int cielo = 0;      // sky, index into cieli
    int mirror = 0;     // 1 = mirrored view
    int griglia = 0;    // floor grid shown from griglie
    int numMano = 0;    // hand model shown from mani
    bool luce = false;  // light switch: lit skin set and switch objects 2..4
    bool batterySave = false;

    // ---- content ----
    std::vector<dx::MaterialPtr> materiali;             // skins, light switch off; 5 and 6 have "_Outline"
    std::vector<dx::MaterialPtr> materialiLight;        // skins, light switch on; same order
    std::vector<dx::MaterialPtr> materialiAlternativi;  // [0] replaces skin 7 on hand model 3, off
    std::vector<dx::MaterialPtr> materialiLightAlternativi;  // [0] replaces skin 7 on hand model 3, on
    std::vector<dx::MaterialPtr> cieli;                      // sky materials
    std::vector<dx::Ref<dx::SceneObject>> griglie;           // floor grids, one shown
    std::vector<dx::Ref<dx::SceneObject>> switchLuce;        // 0, 1 shown while off; 2, 3, 4 while on
    dx::Ref<GestoreLuci> scriptLuci;
    std::vector<dx::Ref<dx::SceneObject>> mani;  // hand models, one shown
    dx::Ref<dx::Renderer> mano;                  // skinned mesh renderer of the hand model shown
    dx::Ref<dx::Renderer> sfondo;                // the sky renderer
    dx::Ref<CameraFlip> scriptFlip;
    dx::Ref<CameraNuova> scriptCamera;
    dx::Ref<dx::ScreenFilter> scriptAntialias;
    dx::Ref<dx::ScreenFilter> edge;
    dx::Ref<dx::ScreenFilter> fishEye;
    dx::Ref<dx::ScreenFilter> manga3, manga4, paper1, paper3, comics, bluePrint;
    dx::Ref<dx::Slider> sliderFisheye;
    dx::Ref<dx::Toggle> toggleFisheye, toggleManga3, toggleManga4, togglePaper1, togglePaper3, toggleComics,
        toggleBluePrint;
    dx::Ref<dx::UiImage> foglia;  // leaf icon of the battery-saving button

    // ---- choices, stepped by -1 / +1 (0 re-applies) ----
    void CambiaMateriale(int val);
    void CambiaMano(int val);
    void CambiaCielo(int val);
    void CambiaGriglie(int val);
    // ---- mirror: the button flips; the pose loader applies `mirror` (only 1 mirrors) ----
    void Mirror();
    void MirrorCarica();
    // ---- light switch: from the menu (markers too) / from a pose (the rig's object instead) ----
    void TurnLight(bool val);
    void TurnLightOnLoad(bool val);
    // ---- battery saving and creases ----
    void CambiaBatterySave();
    void BatterySave();
    void CambiaEdge();
    // ---- filters ----
    void CambiaFishEye();
    void CambiaFishEyeBool();
    void CambiaManga3Bool();
    void CambiaManga4Bool();
    void CambiaPaper1Bool();
    void CambiaPaper3Bool();
    void CambiaComicsBool();
    void CambiaBluePrint3Bool();
    void DisattivaEffetti();

    void Start() override;
    void Update() override;

  private:
    // Puts skin `m` (with the skin-7 rule) on `mano`.
    void ApplicaMateriale(int m);
    // Steps `indice` over a list of `lunghezza`; false (logged) for an empty list.
    bool Passa(int& indice, int val, int lunghezza, const char* lista);
    // Switch objects for the light switch.
    void MostraInterruttori(bool acceso);
    void ImpostaSpecchio(bool acceso);
    // The style group: flips entry `scelto`'s toggle, leaves at most that filter on.
    void Stile(int scelto);

    arredo::Avvisi avvisi_{"Personalizzazione"};
};
