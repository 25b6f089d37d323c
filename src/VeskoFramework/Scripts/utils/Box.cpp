/*
 * Keeps a box in two forms at once, a pair of corners and six limits, and rebuilds one from the
 * other according to tipoBox. Containment and clamping read the limits while the centre is worked
 * out from the corners, so a change to either form needs Aggiorna() before both agree. The
 * constructors finish by synchronising the two.
 */
#include "VeskoFramework/Scripts/utils/Box.h"

#include <cmath>

#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/scene/SceneObject.h"

using dx::Vector3;

Box::Box(float xMin, float xMax, float yMin, float yMax) : Box(xMin, xMax, yMin, yMax, 0, 0) {}

// The corners are filled in too, so the centre of a box built from limits is right from the start.
Box::Box(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax)
    : tipoBox(TipoBox::Coordinate),
      xMinima(xMin),
      xMassima(xMax),
      yMinima(yMin),
      yMassima(yMax),
      zMinima(zMin),
      zMassima(zMax) {
    Aggiorna();
}

Box::Box(Vector3 verticeUno, Vector3 verticeDue)
    : tipoBox(TipoBox::Vertici), verticeAngoloUno(verticeUno), verticeAngoloDue(verticeDue) {
    LimitiDaVertici();
}

Box::Box(dx::SceneNode& nodoUno, dx::SceneNode& nodoDue)
    : tipoBox(TipoBox::Nodi), verticeNodoUno(&nodoUno.object()), verticeNodoDue(&nodoDue.object()) {
    Aggiorna();
}

void Box::Aggiorna() {
    switch (tipoBox) {
        case TipoBox::Nodi:
            // If either node is gone, the corners keep their last values and the box stays where
            // it was.
            if (verticeNodoUno && verticeNodoDue) {
                verticeAngoloUno = verticeNodoUno->node().position();
                verticeAngoloDue = verticeNodoDue->node().position();
            }
            LimitiDaVertici();
            break;
        case TipoBox::Vertici:
            LimitiDaVertici();
            break;
        case TipoBox::Coordinate:
            // Limits are copied as given, not sorted: with xMinima above xMassima,
            // IsPositionInside rejects every point.
            verticeAngoloUno = {xMassima, yMassima, zMassima};
            verticeAngoloDue = {xMinima, yMinima, zMinima};
            break;
    }
}

void Box::LimitiDaVertici() {
    // Sorting per axis lets the corners come in any order: x of 5 and 1 gives limits 1 and 5.
    xMinima = std::fmin(verticeAngoloUno.x, verticeAngoloDue.x);
    xMassima = std::fmax(verticeAngoloUno.x, verticeAngoloDue.x);
    yMinima = std::fmin(verticeAngoloUno.y, verticeAngoloDue.y);
    yMassima = std::fmax(verticeAngoloUno.y, verticeAngoloDue.y);
    zMinima = std::fmin(verticeAngoloUno.z, verticeAngoloDue.z);
    zMassima = std::fmax(verticeAngoloUno.z, verticeAngoloDue.z);
}

bool Box::IsPositionInside(Vector3 p) const {
    // A NaN coordinate fails its comparisons and so counts as outside.
    return p.x >= xMinima && p.x <= xMassima && p.y >= yMinima && p.y <= yMassima && p.z >= zMinima &&
           p.z <= zMassima;
}

Vector3 Box::Clampa(Vector3 p) const {
    return {VeskoFramework::Clamp(p.x, xMinima, xMassima), VeskoFramework::Clamp(p.y, yMinima, yMassima),
            VeskoFramework::Clamp(p.z, zMinima, zMassima)};
}

Vector3 Box::Random() const {
    return VeskoFramework::RandomInsideBox(*this);
}
