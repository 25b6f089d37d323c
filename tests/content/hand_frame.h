#pragma once
// Where the main scene's hand and prop fall in the main camera's picture.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/Prova.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace dexilo::test {

// How far a world point reaches towards the edge of a picture `aspect` wide per unit of height:
// 1 is the edge, and a point behind the near plane counts as outside.
inline float FrameReach(const content::ProvaScene& s, dx::Vector3 world, float aspect) {
    const float halfH = std::tan(s.mainCamera->fieldOfView * 0.5f * dx::mathf::kDeg2Rad),
                halfW = halfH * aspect;
    const dx::Vector3 c = s.camera->node().worldToLocalMatrix().MultiplyPoint(world);
    if (c.z < 0.3f) return 1e9f;
    return std::max(std::fabs(c.x) / (c.z * halfW), std::fabs(c.y) / (c.z * halfH));
}

// Every third vertex of the shown hand model where the current pose puts it, wrist included.
inline std::vector<dx::Vector3> SkinnedPoints(const content::ProvaScene& s) {
    const dx::SkinnedMeshRenderer* r = s.hand.renderers[0];
    const auto& verts = r->sharedMesh->vertices();
    const auto& weights = r->sharedMesh->boneWeights();
    const auto skin = r->SkinMatrices();
    std::vector<dx::Vector3> out;
    for (std::size_t v = 0; v < verts.size(); v += 3) {
        dx::Vector3 w;
        for (std::size_t k = 0; k < 4; ++k)
            w += skin[std::size_t(weights[v].bone[k])].MultiplyPoint(verts[v]) * weights[v].weight[k];
        out.push_back(w);
    }
    return out;
}

inline float HandFrameReach(const content::ProvaScene& s, float aspect) {
    float reach = 0;
    for (const dx::Vector3& p : SkinnedPoints(s)) reach = std::max(reach, FrameReach(s, p, aspect));
    return reach;
}

}  // namespace dexilo::test
