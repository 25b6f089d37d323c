#pragma once
// ColorPicker: one light's colour panel, four sliders (hue, saturation, value, alpha, each 0..1) and
// the swatch, the image widget on the picker's own object.
//
//   picker->Hue->onValueChanged.Bind(picker, "GetH");          // and Saturation/GetS, Value/GetV,
//   picker->Alpha->onValueChanged.Bind(picker, "GetA");        // Alpha/GetA
//   picker->cc = lightChangeColor;
//   picker->Aggiorna(colour);                                  // a colour from outside
//
// A slider change recolours the swatch and, through `cc`, the light and its marker at once. Hue,
// saturation and value give an opaque colour; only the alpha slider sets another alpha.
// Aggiorna moves the sliders with their notifying setter, so the bound handlers recolour the light;
// it then makes sure the light keeps the loaded alpha when the alpha slider did not move.
//
// Bad input: channels reaching Aggiorna are clamped to [0, 1] first (a NaN channel counts as 0, a NaN
// alpha as 1, with a warning), so a NaN never spreads into the light and its marker. HSVToRGB clamps
// its result to [0, 1] (a NaN channel gives 0).
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"
#include "scene/Arredo.h"

namespace dx {
class Slider;
class UiImage;
}  // namespace dx
class ChangeColor;

class ColorPicker : public dx::Behaviour {
    DX_REFLECTED(ColorPicker)
  public:
    dx::Ref<dx::Slider> Hue;             // 0..1
    dx::Ref<dx::Slider> Saturation;      // 0..1
    dx::Ref<dx::Slider> Value;           // 0..1
    dx::Ref<dx::Slider> Alpha;           // 0..1
    dx::Color col = dx::Color::white();  // the colour last produced
    dx::Ref<ChangeColor> cc;             // the light this picker colours

    void Start() override;

    // Loads a colour from outside: swatch, then the four sliders in the order hue, saturation,
    // value, alpha.
    void Aggiorna(dx::Color colore);
    // Slider handlers: store the component and recolour (opaque).
    void GetH(float h);
    void GetS(float s);
    void GetV(float v);
    // Alpha slider handler: only the alpha changes.
    void GetA(float a);

    // The picker's own conversions; all components 0..1, alpha ignored / 1.
    static void RGBToHSV(dx::Color rgb, float& H, float& S, float& V);
    static dx::Color HSVToRGB(float H, float S, float V);

  private:
    // `col` from H, S, V, then delivered.
    void Applica();
    // Swatch and light take `col`.
    void Consegna();
    dx::UiImage* Campione() const;

    float H = 0;
    float S = 0;
    float V = 0;
    arredo::Avvisi avvisi_{"ColorPicker"};
};
