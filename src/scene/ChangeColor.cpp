/*
 * Pushes one colour into a marker's material and a light, and reads it back from the light alone.
 */
#include "scene/ChangeColor.h"

#include "platform/render/Light.h"
#include "platform/render/Renderers.h"

DX_REFLECT_BEGIN(ChangeColor, dx::Behaviour)
DX_FIELD(r)
DX_FIELD(luce)
DX_METHOD(SetColor)
DX_METHOD(GetColor)
DX_REFLECT_END()

void ChangeColor::SetColor(dx::Color col) {
    if (!r) {
        avvisi_.Manca("r");
    } else if (r->materialCount() < 2 || !r->sharedMaterials()[1]) {
        avvisi_.Una("slot", "the marker " + r->object().name() + " has no second material to tint");
    } else {
        r->sharedMaterials()[1]->SetColor(col);
    }
    // Checked apart from the marker, so a missing renderer does not keep the light from changing.
    if (!luce) {
        avvisi_.Manca("luce");
        return;
    }
    luce->color = col;
}

dx::Color ChangeColor::GetColor() const {
    if (!luce) {
        avvisi_.Manca("luce");
        return dx::Color::white();
    }
    return luce->color;
}
