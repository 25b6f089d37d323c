/*
 * Shows one prop at a time and keeps the props' scales in step with the sliders. `scala` is the
 * shared state: SetScala copies a slider into it, ResetScala sets it to 1, and AggiornaScala and
 * AggiornaSlider push it out to the props and the sliders. AttivaOggetto swaps the visible prop
 * and fits the slider rows and the panel to it.
 */
#include "scene/Oggetto.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"

DX_REFLECT_BEGIN(Oggetto, dx::Behaviour)
DX_FIELD(containerOggetto)
DX_FIELD(oggetti)
DX_FIELD(interfacciaOggetto)
DX_FIELD(dropdown)
DX_FIELD(sliderScalaObj)
DX_FIELD(sliderScala)
DX_FIELD(scala)
DX_FIELD(numeroOggetto)
DX_METHOD(AttivaOggetto)
DX_METHOD(SetScala)
DX_METHOD(AggiornaScala)
DX_METHOD(AggiornaSlider)
DX_METHOD(ResetScala)
DX_METHOD(ResetPosizione)
DX_METHOD(ResetRotazione)
DX_METHOD(SetActiveInterfacciaOggetto)
DX_METHOD(SetActiveInterfacciaOggettoInizio)
DX_REFLECT_END()

using arredo::Mostra;
using arredo::Voce;

void Oggetto::MostraRighe(int quante) {
    // Rows below `quante` are shown and the rest hidden, so 2 shows rows 0 and 1.
    for (int k = 0; k < int(sliderScalaObj.size()); ++k) Mostra(sliderScalaObj[std::size_t(k)], k < quante);
}

void Oggetto::AttivaOggetto(int num) {
    for (auto& o : oggetti)
        if (o && o->activeSelf()) o->SetActive(false);
    if (num >= 0 && num <= 3) {
        MostraRighe(num);
        if (num > 0) AggiornaScala();
        SetActiveInterfacciaOggetto(num > 0);
    }
    // Recorded even when the list has no such entry; by then the previous prop is already hidden.
    numeroOggetto = num;
    if (dx::SceneObject* o = Voce(oggetti, num))
        o->SetActive(true);
    else
        dx::Log::Warning("Oggetto: there is no prop " + std::to_string(num) + " to show");
}

void Oggetto::SetScala(int num) {
    dx::Slider* s = Voce(sliderScala, num);
    if (num < 0 || num >= int(scala.size()) || !s) {
        avvisi_.Una("slider-" + std::to_string(num), "there is no scale slider " + std::to_string(num));
        return;
    }
    scala[std::size_t(num)] = s->value();
    AggiornaScala();
}

void Oggetto::AggiornaScala() {
    const float s0 = scala[0], s1 = scala[1], s2 = scala[2];
    // With `scala` at {1, 2, 3} the props get (1, 1, 1), (1, 2, 1) and (1, 2, 3). Hidden props are
    // scaled too, so a later switch finds them up to date.
    const dx::Vector3 forme[] = {{s0, s0, s0}, {s0, s1, s0}, {s0, s1, s2}};
    for (int k = 1; k <= 3; ++k) {
        if (dx::SceneObject* o = Voce(oggetti, k))
            o->node().SetLocalScale(forme[k - 1]);
        else
            avvisi_.Una("prop-" + std::to_string(k), "prop " + std::to_string(k) + " is not set");
    }
}

void Oggetto::AggiornaSlider() {
    for (int k = 0; k < int(scala.size()); ++k) {
        // A notifying setter would run SetScala through the sliders' binding and write the slider
        // values back into `scala`.
        if (dx::Slider* s = Voce(sliderScala, k))
            s->SetValueWithoutNotify(scala[std::size_t(k)]);
        else
            avvisi_.Una("slider-" + std::to_string(k), "there is no scale slider " + std::to_string(k));
    }
}

void Oggetto::ResetScala() {
    scala = {1, 1, 1};
    AggiornaScala();
    AggiornaSlider();
}

void Oggetto::ResetPosizione() {
    if (!containerOggetto) {
        avvisi_.Manca("containerOggetto");
        return;
    }
    containerOggetto->node().SetLocalPosition({0, 0, 0});
}

void Oggetto::ResetRotazione() {
    if (!containerOggetto) {
        avvisi_.Manca("containerOggetto");
        return;
    }
    containerOggetto->node().SetLocalEulerAngles({0, 0, 0});
}

void Oggetto::SetActiveInterfacciaOggetto(bool val) {
    if (!interfacciaOggetto) {
        avvisi_.Manca("interfacciaOggetto");
        return;
    }
    interfacciaOggetto->SetActive(val);
}

void Oggetto::SetActiveInterfacciaOggettoInizio() {
    dx::SceneObject* nessuno = Voce(oggetti, 0);
    if (!nessuno) {
        avvisi_.Una("prop-0", "prop 0 (no prop) is not set");
        return;
    }
    // Entry 0 being hidden is taken to mean that a real prop is shown. This method can switch the
    // panel on but does not switch it off.
    if (!nessuno->activeSelf()) SetActiveInterfacciaOggetto(true);
}
