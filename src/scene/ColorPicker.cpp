/*
 * Turns a colour into hue, saturation, value and alpha for the four sliders, and turns slider
 * moves back into a colour for the swatch and the light. Loading runs through Aggiorna and
 * RGBToHSV to the sliders. Editing runs from GetH, GetS or GetV, which store one component,
 * through Applica and HSVToRGB to Consegna, while GetA skips the conversion. Both directions share
 * `col` and the stored H, S and V.
 */
#include "scene/ColorPicker.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "scene/ChangeColor.h"

DX_REFLECT_BEGIN(ColorPicker, dx::Behaviour)
DX_FIELD(H)
DX_FIELD(S)
DX_FIELD(V)
DX_FIELD(Hue)
DX_FIELD(Saturation)
DX_FIELD(Value)
DX_FIELD(Alpha)
DX_FIELD(col)
DX_FIELD(cc)
DX_METHOD(Aggiorna)
DX_METHOD(GetH)
DX_METHOD(GetS)
DX_METHOD(GetV)
DX_METHOD(GetA)
DX_REFLECT_END()

namespace {

// [0, 1], with NaN taken as `seNaN`.
float Canale(float v, float seNaN) {
    if (std::isnan(v)) return seNaN;
    return dx::mathf::Clamp01(v);
}

}  // namespace

void ColorPicker::Start() {
    if (!cc) {
        avvisi_.Manca("cc");
        return;
    }
    Aggiorna(cc->GetColor());
}

void ColorPicker::Aggiorna(dx::Color colore) {
    if (!colore.isFinite())
        dx::Log::Warning("ColorPicker: a colour with a NaN or infinite channel was clamped to [0, 1]");
    colore = {Canale(colore.r, 0), Canale(colore.g, 0), Canale(colore.b, 0), Canale(colore.a, 1)};

    dx::UiImage* campione = Campione();
    if (campione) {
        campione->SetColor(colore);
        col = campione->color();
    } else {
        col = colore;
    }
    // Each bound handler rebuilds the colour from all three stored components, so they are
    // complete before the first slider moves. The values and the alpha are copied below because
    // the handlers overwrite H, S, V and `col`.
    RGBToHSV(col, H, S, V);
    const float alfa = col.a;
    // Alpha goes last because the handlers before it reset `col.a` to 1.
    dx::Slider* sliders[] = {Hue.get(), Saturation.get(), Value.get(), Alpha.get()};
    const char* nomi[] = {"Hue", "Saturation", "Value", "Alpha"};
    const float valori[] = {H, S, V, alfa};
    for (int k = 0; k < 4; ++k) {
        if (sliders[k])
            sliders[k]->SetValue(valori[k]);
        else
            avvisi_.Manca(nomi[k]);
    }
    // A hue, saturation or value handler made the colour opaque; when the alpha slider already stood
    // at the loaded alpha it raised nothing, and the loaded alpha would be lost.
    if (col.a != alfa) GetA(alfa);
}

void ColorPicker::GetH(float h) {
    H = h;
    Applica();
}

void ColorPicker::GetS(float s) {
    S = s;
    Applica();
}

void ColorPicker::GetV(float v) {
    V = v;
    Applica();
}

void ColorPicker::Applica() {
    col = HSVToRGB(H, S, V);
    Consegna();
}

void ColorPicker::GetA(float a) {
    col.a = a;
    Consegna();
}

void ColorPicker::Consegna() {
    if (dx::UiImage* campione = Campione()) campione->SetColor(col);
    if (cc)
        cc->SetColor(col);
    else
        avvisi_.Manca("cc");
}

dx::UiImage* ColorPicker::Campione() const {
    return object().GetComponent<dx::UiImage>();
}

void ColorPicker::RGBToHSV(dx::Color rgb, float& H, float& S, float& V) {
    float dominante, uno, due, offset;
    // Ties fall to the later branches, so a grey takes the red one with offset 0. Example: (0.2,
    // 0.4, 0.8) is mostly blue, so V = 0.8, S = 0.6 / 0.8 = 0.75 and H = (-0.2 / 0.6 + 4) / 6,
    // about 0.611.
    if (rgb.b > rgb.g && rgb.b > rgb.r) {
        dominante = rgb.b, uno = rgb.r, due = rgb.g, offset = 4;
    } else if (rgb.g > rgb.r) {
        dominante = rgb.g, uno = rgb.b, due = rgb.r, offset = 2;
    } else {
        dominante = rgb.r, uno = rgb.g, due = rgb.b, offset = 0;
    }
    V = dominante;
    if (dominante == 0) {
        S = 0;
        H = 0;
        return;
    }
    const float minimo = uno > due ? due : uno;
    const float diff = dominante - minimo;
    float h;
    if (diff != 0) {
        S = diff / dominante;
        h = (uno - due) / diff;
    } else {
        S = 0;
        h = uno - due;
    }
    H = (h + offset) / 6;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to about
    // 0.917.
    if (H < 0) H += 1;
}

dx::Color ColorPicker::HSVToRGB(float H, float S, float V) {
    if (S == 0) return {V, V, V, 1};
    if (V == 0) return {0, 0, 0, 1};
    const float h6 = H * 6;
    // Converting an out-of-range double to an integer is undefined in C++, hence the range test
    // before the cast.
    const double piano = std::floor(double(h6));
    // A floor outside the 32-bit range (an infinity, a NaN) is the smallest integer: no row.
    const std::int32_t i =
        (std::isfinite(piano) && piano >= double(std::numeric_limits<std::int32_t>::min()) &&
         piano <= double(std::numeric_limits<std::int32_t>::max()))
            ? std::int32_t(piano)
            : std::numeric_limits<std::int32_t>::min();
    const float t = h6 - float(i);
    const float p = (1 - S) * V;
    const float q = (1 - t * S) * V;
    const float u = (1 - (1 - t) * S) * V;
    float r = 0, g = 0, b = 0;
    // Row 6 repeats row 0 for a hue of exactly 1, and row -1 repeats row 5 for a hue just below 0.
    // Hue 0.611 with S 0.75 and V 0.8 lands in row 3 with t about 0.667, which gives back roughly
    // (0.2, 0.4, 0.8).
    switch (i) {
        case -1:
            r = V, g = p, b = q;
            break;
        case 0:
            r = V, g = u, b = p;
            break;
        case 1:
            r = q, g = V, b = p;
            break;
        case 2:
            r = p, g = V, b = u;
            break;
        case 3:
            r = p, g = q, b = V;
            break;
        case 4:
            r = u, g = p, b = V;
            break;
        case 5:
            r = V, g = p, b = q;
            break;
        case 6:
            r = V, g = u, b = p;
            break;
        default:
            break;
    }
    return {Canale(r, 0), Canale(g, 0), Canale(b, 0), 1};
}
