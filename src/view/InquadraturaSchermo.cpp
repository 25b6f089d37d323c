#include "view/InquadraturaSchermo.h"

#include <cmath>

#include "platform/app/Application.h"
#include "platform/scene/SceneObject.h"

DX_REFLECT_BEGIN(InquadraturaSchermo, dx::Behaviour)
DX_FIELD(distanza)
DX_FIELD(aspettoMinimo)
DX_REFLECT_END()

float InquadraturaSchermo::DistanzaPer(int larghezza, int altezza) const {
    if (larghezza <= 0 || altezza <= 0 || !(aspettoMinimo > 0)) return distanza;
    const float aspetto = float(larghezza) / float(altezza);
    // The picture's width at the pivot grows with the distance: step back by the missing share.
    return aspetto >= aspettoMinimo ? distanza : distanza * aspettoMinimo / aspetto;
}

void InquadraturaSchermo::Applica() {
    const float d = DistanzaPer(dx::Screen::width(), dx::Screen::height());
    if (d == applicata_ || !std::isfinite(d)) return;
    applicata_ = d;
    dx::SceneNode& rig = object().node();
    dx::Vector3 p = rig.localPosition();
    rig.SetLocalPosition({p.x, p.y, -d});
    // The rig carries no rotation: the surface sits at the pivot's depth, under the rig's height.
    if (superficie) superficie->SetLocalPosition({-p.x, -p.y, d});
}
