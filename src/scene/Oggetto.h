#pragma once
// Oggetto: the prop beside the hand. It chooses which prop object is shown and scales it with up to
// three sliders; the props hang under one container node.
//
//   dropdown->onValueChanged.Bind(oggetto, "AttivaOggetto");
//   sliderScala[k]->onValueChanged.Bind(oggetto, "SetScala", k);   // k = 0, 1, 2
//   resetScala->onClick.Bind(oggetto, "ResetScala");
//
// `oggetti[0]` is "no prop"; props 1, 2 and 3 use one, two and three scale sliders and take the local
// scales (s0, s0, s0), (s0, s1, s0) and (s0, s1, s2). A prop number other than 0..3 leaves the slider
// rows and the panel alone; an entry outside `oggetti` is not shown (logged). Missing references
// are logged once and skipped.
#include <array>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Behaviour.h"
#include "scene/Arredo.h"

namespace dx {
class Dropdown;
class Slider;
}  // namespace dx

class Oggetto : public dx::Behaviour {
    DX_REFLECTED(Oggetto)
  public:
    dx::Ref<dx::SceneObject> containerOggetto;             // node: the props' container
    std::vector<dx::Ref<dx::SceneObject>> oggetti;         // 0 = no prop, 1..3 = props
    dx::Ref<dx::SceneObject> interfacciaOggetto;           // the prop panel
    dx::Ref<dx::Dropdown> dropdown;                        // the prop chooser
    std::vector<dx::Ref<dx::SceneObject>> sliderScalaObj;  // the three scale slider rows
    std::vector<dx::Ref<dx::Slider>> sliderScala;          // the three scale sliders
    std::array<float, 3> scala{0, 0, 0};                   // current scale values
    int numeroOggetto = 0;                                 // the prop shown

    // Shows prop `num` and its slider rows (dropdown, pose loader).
    void AttivaOggetto(int num);
    // Scale slider `num` (0..2) moved.
    void SetScala(int num);
    // Props 1..3 take their scales from `scala`, shown or not.
    void AggiornaScala();
    // The sliders show `scala`, without notifying.
    void AggiornaSlider();
    // Reset buttons: scale 1, container at its parent's origin, container unturned.
    void ResetScala();
    void ResetPosizione();
    void ResetRotazione();
    void SetActiveInterfacciaOggetto(bool val);
    // Shows the prop panel when a prop other than entry 0 is shown.
    void SetActiveInterfacciaOggettoInizio();

  private:
    void MostraRighe(int quante);
    arredo::Avvisi avvisi_{"Oggetto"};
};
