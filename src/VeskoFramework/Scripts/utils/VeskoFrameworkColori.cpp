// Colour comparisons, brightness, HSV components and 8-bit channels.
#include <cmath>

#include "VeskoFramework/Scripts/utils/VeskoFramework.h"

using dx::Color;
using dx::Color32;
using dx::Vector3;

// The tolerance applies to each channel separately, not to an overall distance, so two colours can
// differ by it in red, green and blue at once and still match. Alpha counts only when ancheAlfa is
// true.
bool VeskoFramework::IsUguale(Color colore, Color coloreDaComparare, float tolleranza, bool ancheAlfa) {
    return IsUgualeApprossivamente(colore.r, coloreDaComparare.r, tolleranza) &&
           IsUgualeApprossivamente(colore.g, coloreDaComparare.g, tolleranza) &&
           IsUgualeApprossivamente(colore.b, coloreDaComparare.b, tolleranza) &&
           (!ancheAlfa || IsUgualeApprossivamente(colore.a, coloreDaComparare.a, tolleranza));
}

// Scales the channels without clamping: 0.8 at luminosita 2 becomes 1.6. Alpha is kept.
Color VeskoFramework::CambiaLuminosita(Color colore, float luminosita) {
    return {colore.r * luminosita, colore.g * luminosita, colore.b * luminosita, colore.a};
}

// Packs hue into x as a fraction of a turn, saturation into y and value into z. Alpha is lost, so
// callers that rebuild a colour must carry it themselves.
Vector3 VeskoFramework::RGBToHSV(Color c) {
    const float massimo = std::fmax(c.r, std::fmax(c.g, c.b));
    const float minimo = std::fmin(c.r, std::fmin(c.g, c.b));
    const float delta = massimo - minimo;
    const float v = massimo;
    // Black and greys have no hue, and leaving here avoids dividing by a zero massimo or delta
    // below.
    if (massimo <= 0.0f || delta <= 0.0f) return {0, 0, std::fmax(v, 0.0f)};
    const float s = delta / massimo;
    float h;
    // Exact comparison works because massimo is a copy of one channel. On a tie red wins over
    // green, and green over blue.
    if (c.r == massimo) {
        h = (c.g - c.b) / delta;
    } else if (c.g == massimo) {
        h = 2.0f + (c.b - c.r) / delta;
    } else {
        h = 4.0f + (c.r - c.g) / delta;
    }
    h /= 6.0f;
    // Only the red branch can go negative: magenta (1, 0, 1) gives -1, then -1/6, and wraps to
    // 5/6.
    if (h < 0.0f) h += 1.0f;
    return {h, s, v};
}

// Hue wraps around the circle; saturation and value are used as given, so values above 1 give channels
// above 1.
Color VeskoFramework::HSVToRGB(float h, float s, float v, float alfa) {
    if (s == 0.0f) return {v, v, v, alfa};
    float hh = std::fmod(h, 1.0f);
    // fmod keeps the sign of h, so -0.25 stays negative until this makes it 0.75, which lands in
    // sector 4 with f = 0.5.
    if (hh < 0.0f) hh += 1.0f;
    hh *= 6.0f;
    const float settore = std::floor(hh);
    const float f = hh - settore;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    // Within a sector t rises while q falls: with s = 1, v = 1 and f = 0.25, t is 0.25 and q is
    // 0.75.
    const float t = v * (1.0f - s * (1.0f - f));
    switch (static_cast<int>(settore)) {
        case 0:
            return {v, t, p, alfa};
        case 1:
            return {q, v, p, alfa};
        case 2:
            return {p, v, t, alfa};
        case 3:
            return {p, q, v, alfa};
        case 4:
            return {t, p, v, alfa};
        default:
            return {v, p, q, alfa};
    }
}

float VeskoFramework::GetHue(Color colore) {
    return RGBToHSV(colore).x;
}
float VeskoFramework::GetTonalita(Color colore) {
    return GetHue(colore);
}
float VeskoFramework::GetSaturazione(Color colore) {
    return RGBToHSV(colore).y;
}
float VeskoFramework::GetValore(Color colore) {
    return RGBToHSV(colore).z;
}

float VeskoFramework::GetComponenteHSVColore(Color colore, ComponenteColore componente) {
    const Vector3 hsv = RGBToHSV(colore);
    switch (componente) {
        case ComponenteColore::Tonalita:
            return hsv.x;
        case ComponenteColore::Saturazione:
            return hsv.y;
        case ComponenteColore::Valore:
            return hsv.z;
    }
    // Reached when componente matches none of the cases.
    return 0;
}

// Goes through HSV and back. A grey comes in with hue 0, so raising its saturation tints it red,
// while changing its hue has no effect.
Color VeskoFramework::CambiaComponenteHSVColore(Color colore, ComponenteColore componente, float valore) {
    Vector3 hsv = RGBToHSV(colore);
    switch (componente) {
        case ComponenteColore::Tonalita:
            hsv.x = valore;
            break;
        case ComponenteColore::Saturazione:
            hsv.y = valore;
            break;
        case ComponenteColore::Valore:
            hsv.z = valore;
            break;
    }
    return HSVToRGB(hsv.x, hsv.y, hsv.z, colore.a);
}
Color VeskoFramework::CambiaHue(Color colore, float tonalita) {
    return CambiaComponenteHSVColore(colore, ComponenteColore::Tonalita, tonalita);
}
Color VeskoFramework::CambiaTonalita(Color colore, float tonalita) {
    return CambiaHue(colore, tonalita);
}
Color VeskoFramework::CambiaSaturazione(Color colore, float saturazione) {
    return CambiaComponenteHSVColore(colore, ComponenteColore::Saturazione, saturazione);
}
Color VeskoFramework::CambiaValore(Color colore, float valore) {
    return CambiaComponenteHSVColore(colore, ComponenteColore::Valore, valore);
}

Color VeskoFramework::ToColor(Color32 colore) {
    return colore.ToColor();
}
// Nothing is clamped before the conversion, so channels above 1 reach Color32::From as they are.
Color32 VeskoFramework::ToColor32(Color colore) {
    return Color32::From(colore);
}
