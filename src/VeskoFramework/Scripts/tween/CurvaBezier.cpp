/*
 * Evaluates a cubic Bezier path and can sample it into a line renderer. The evaluation reads the
 * four stored points, which Aggiorna first refreshes from the bound scene objects when
 * usaTransform is set. That is why GetPosizione changes the object and is not const.
 */
#include "VeskoFramework/Scripts/tween/CurvaBezier.h"

#include <vector>

#include "platform/render/Renderers.h"
#include "platform/scene/SceneNode.h"

DX_REFLECT_BEGIN(CurvaBezier, void)
DX_FIELD(usaTransform)
DX_FIELD(puntoIniziale)
DX_FIELD(manigliaIniziale)
DX_FIELD(manigliaFinale)
DX_FIELD(puntoFinale)
DX_FIELD(puntoInizialeTransform)
DX_FIELD(manigliaInizialeTransform)
DX_FIELD(manigliaFinaleTransform)
DX_FIELD(puntoFinaleTransform)
DX_REFLECT_END()

namespace {

dx::Ref<dx::SceneObject> OggettoDi(dx::SceneNode* n) {
    return n ? dx::Ref<dx::SceneObject>(&n->object()) : nullptr;
}

void Copia(const dx::Ref<dx::SceneObject>& sorgente, dx::Vector3& punto) {
    // A handle without a live object leaves the point untouched, so the path keeps its last known
    // shape.
    if (const dx::SceneObject* o = sorgente.get()) punto = o->node().position();
}

}  // namespace

CurvaBezier::CurvaBezier(dx::Vector3 p0, dx::Vector3 p1, dx::Vector3 p2, dx::Vector3 p3)
    : puntoIniziale(p0), manigliaIniziale(p1), manigliaFinale(p2), puntoFinale(p3) {}

CurvaBezier::CurvaBezier(dx::SceneNode* p0, dx::SceneNode* p1, dx::SceneNode* p2, dx::SceneNode* p3) {
    // The binding must come first: it sets usaTransform, without which Aggiorna returns before
    // copying anything.
    AssegnaTransform(p0, p1, p2, p3);
    Aggiorna();
}

void CurvaBezier::AssegnaTransform(dx::SceneNode* p0, dx::SceneNode* p1, dx::SceneNode* p2,
                                   dx::SceneNode* p3) {
    puntoInizialeTransform = OggettoDi(p0);
    manigliaInizialeTransform = OggettoDi(p1);
    manigliaFinaleTransform = OggettoDi(p2);
    puntoFinaleTransform = OggettoDi(p3);
    usaTransform = true;
}

void CurvaBezier::Aggiorna() {
    if (!usaTransform) return;
    Copia(puntoInizialeTransform, puntoIniziale);
    Copia(manigliaInizialeTransform, manigliaIniziale);
    Copia(manigliaFinaleTransform, manigliaFinale);
    Copia(puntoFinaleTransform, puntoFinale);
}

dx::Vector3 CurvaBezier::GetPosizione(float t) {
    Aggiorna();
    // The four weights add up to (u + t)^3 = 1. At t = 0.25 they are about 0.422, 0.422, 0.141 and
    // 0.016.
    const float u = 1 - t;
    return puntoIniziale * (u * u * u) + manigliaIniziale * (3 * u * u * t) +
           manigliaFinale * (3 * u * t * t) + puntoFinale * (t * t * t);
}

void CurvaBezier::Disegna(dx::LineRenderer* line, int risoluzione) {
    if (!line || risoluzione < 1) return;
    std::vector<dx::Vector3> punti;
    punti.reserve(static_cast<std::size_t>(risoluzione));
    // With a resolution of 4 the samples lie at 0, 0.25, 0.5 and 0.75; with 1 the line gets just
    // the start point.
    for (int i = 0; i < risoluzione; ++i)
        punti.push_back(GetPosizione(static_cast<float>(i) / static_cast<float>(risoluzione)));
    line->SetPositions(std::move(punti));
}

void CurvaBezier::Disegna(int, dx::Color) {}
