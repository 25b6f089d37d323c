#pragma once
// A cubic Bezier path in world space: start point P0, start handle P1, end handle P2, end point P3.
//
//   CurvaBezier arco({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
//   dx::Vector3 meta = arco.GetPosizione(0.5f);     // (0.5, 0.75, 0)
//
// With `usaTransform` the four points follow four scene nodes: every evaluation copies their current
// world positions first. The path does not own the nodes; it holds weak handles to their objects, and
// a point whose node has gone keeps its last position. Parameters outside [0, 1] extrapolate the cubic.
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneObject.h"

namespace dx {
class LineRenderer;
}

class CurvaBezier {
    DX_RECORD(CurvaBezier)
  public:
    bool usaTransform = false;
    dx::Vector3 puntoIniziale;     // P0
    dx::Vector3 manigliaIniziale;  // P1
    dx::Vector3 manigliaFinale;    // P2
    dx::Vector3 puntoFinale;       // P3
    dx::Ref<dx::SceneObject> puntoInizialeTransform;
    dx::Ref<dx::SceneObject> manigliaInizialeTransform;
    dx::Ref<dx::SceneObject> manigliaFinaleTransform;
    dx::Ref<dx::SceneObject> puntoFinaleTransform;

    CurvaBezier() = default;
    // Fixed points.
    CurvaBezier(dx::Vector3 puntoIniziale, dx::Vector3 manigliaIniziale, dx::Vector3 manigliaFinale,
                dx::Vector3 puntoFinale);
    // Points that follow the nodes; their current world positions are copied at once.
    CurvaBezier(dx::SceneNode* puntoIniziale, dx::SceneNode* manigliaIniziale, dx::SceneNode* manigliaFinale,
                dx::SceneNode* puntoFinale);

    // Binds the nodes; the points are refreshed at the next evaluation.
    void AssegnaTransform(dx::SceneNode* puntoIniziale, dx::SceneNode* manigliaIniziale,
                          dx::SceneNode* manigliaFinale, dx::SceneNode* puntoFinale);
    // With usaTransform, copies the nodes' world positions into the points.
    void Aggiorna();
    // B(t) = u^3 P0 + 3u^2 t P1 + 3u t^2 P2 + t^3 P3 with u = 1 - t, after Aggiorna().
    dx::Vector3 GetPosizione(float percentuale);
    // Sets the line's points to GetPosizione(i / risoluzione) for i in [0, risoluzione): the last one
    // is one step short of P3. A missing line or a resolution below 1 draws nothing.
    void Disegna(dx::LineRenderer* lineRenderer, int risoluzione);
    // An editing-time preview; nothing to draw while the app runs.
    void Disegna(int risoluzione, dx::Color colore = dx::Color::white());
};
