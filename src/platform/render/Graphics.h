#pragma once
// Global render switches read while cameras draw.
#include "platform/math/Color.h"

namespace dx {

struct Graphics {
    // Culling inversion: while true, the faces that count as front are swapped for the views drawn.
    // A camera whose projection mirrors the picture sets it before it renders and restores it after.
    static bool invertCulling();
    static void SetInvertCulling(bool on);
};

struct RenderSettings {
    // Light added to every lit surface regardless of the lights.
    static Color ambientLight();
    static void SetAmbientLight(Color c);
};

}  // namespace dx
