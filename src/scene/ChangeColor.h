#pragma once
// ChangeColor: applies one colour to a light and to its marker, one per light of the rig.
//
//   auto* cc = lightObject->AddComponent<ChangeColor>();
//   cc->luce = light;              // the light
//   cc->r = markerRenderer;        // its marker: the second material shows the light's colour
//   cc->SetColor({1, 0.5f, 0, 1});
//
// The marker's second material is changed as the shared asset it is (the marker's own bulb
// material, the same one the lights controller tints when it shows the markers), so both always
// agree. A missing renderer, a renderer with fewer than two materials or a missing light is
// skipped with one warning; GetColor then gives white.
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"
#include "scene/Arredo.h"

namespace dx {
class Light;
class MeshRenderer;
}  // namespace dx

class ChangeColor : public dx::Behaviour {
    DX_REFLECTED(ChangeColor)
  public:
    dx::Ref<dx::MeshRenderer> r;  // the light's marker; material slot 1 shows the colour
    dx::Ref<dx::Light> luce;      // the light

    // Material slot 1 of `r`, then the light, take `col`.
    void SetColor(dx::Color col);
    // The light's colour (white without a light).
    dx::Color GetColor() const;

  private:
    mutable arredo::Avvisi avvisi_{"ChangeColor"};
};
