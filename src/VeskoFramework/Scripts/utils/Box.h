#pragma once
// Axis-aligned box with three possible sources: two scene nodes, two corner points or six limits.
// The limits are what every query reads; `Aggiorna()` brings them in line with the source after the
// nodes move or the fields are edited by hand. Limits are inclusive on every face.
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

namespace dx {
class SceneNode;
class SceneObject;
}  // namespace dx

class Box {
  public:
    enum class TipoBox : int { Nodi = 0, Vertici = 1, Coordinate = 2 };

    TipoBox tipoBox = TipoBox::Coordinate;
    // The corner nodes, held through their scene objects so that a destroyed one reads as unset.
    dx::Ref<dx::SceneObject> verticeNodoUno;
    dx::Ref<dx::SceneObject> verticeNodoDue;
    dx::Vector3 verticeAngoloUno;
    dx::Vector3 verticeAngoloDue;
    float xMinima = 0, xMassima = 0;
    float yMinima = 0, yMassima = 0;
    float zMinima = 0, zMassima = 0;

    Box() = default;
    // Limits on x and y; the z range is 0 to 0.
    Box(float xMin, float xMax, float yMin, float yMax);
    Box(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax);
    // Two opposite corners, in any order.
    Box(dx::Vector3 verticeUno, dx::Vector3 verticeDue);
    // Corners taken from the nodes' world positions now; call Aggiorna() after they move.
    Box(dx::SceneNode& nodoUno, dx::SceneNode& nodoDue);

    // Nodi: corners from the nodes' world positions (when both are still there), then limits.
    // Vertici: limits from the corners. Coordinate: corners from the limits.
    void Aggiorna();

    bool TipoTransform() const { return tipoBox == TipoBox::Nodi; }
    bool TipoVertici() const { return tipoBox == TipoBox::Vertici; }
    bool TipoCoordinate() const { return tipoBox == TipoBox::Coordinate; }

    float larghezza() const { return xMassima - xMinima; }
    float altezza() const { return yMassima - yMinima; }
    float profondita() const { return zMassima - zMinima; }
    dx::Vector3 GetDimensioni() const { return {larghezza(), altezza(), profondita()}; }
    dx::Vector3 centro() const { return verticeAngoloUno + (verticeAngoloDue - verticeAngoloUno) * 0.5f; }
    dx::Vector3 GetCentro() const { return centro(); }

    bool IsPositionInside(dx::Vector3 p) const;
    bool IsPositionOutside(dx::Vector3 p) const { return !IsPositionInside(p); }
    dx::Vector3 Clampa(dx::Vector3 p) const;
    dx::Vector3 Random() const;

  private:
    void LimitiDaVertici();
};
