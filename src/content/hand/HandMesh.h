#pragma once
// Hand models generated from the shared rig: a signed distance field of the flesh (phalanx cones,
// finger pads, knuckles, nails, palm, thenar and hypothenar pads, wrist), meshed with surface nets,
// skinned to the rig with weights blended across the joints.
//
// Sub-mesh 0 is the skin; the realistic styles mark the nails with a vertex colour.
// Models are built on first request and kept for the life of the program (about 0.3 s each).
#include <memory>
#include <string>
#include <vector>

#include "content/hand/HandRig.h"
#include "platform/render/Mesh.h"

namespace dexilo::content {

enum class HandStyle { Realistic = 0, Slender = 1, Mannequin = 2, LowPoly = 3 };
inline constexpr int kHandStyleCount = 4;

struct HandCollider {
    std::string name;         // "ColliderIndiceFalangina" ...
    int bone;                 // rig bone the collider rides on
    dx::Quaternion rotation;  // of the collider's own object in the bone's space
    dx::Vector3 center;       // in that object's space
    float radius = 0;         // capsule radius (boxes: unused)
    float height = 0;         // capsule length along `axis`, ends included
    int axis = 1;             // capsule direction in the collider object's space: 0 X, 1 Y, 2 Z
    bool box = false;
    dx::Vector3 size;  // boxes
};

// Skinned mesh whose bones are the rig's bones in order (bindposes = inverse bind world matrices).
std::shared_ptr<dx::Mesh> HandMesh(HandStyle style);
// The selection colliders: one capsule per phalanx, a box over the palm and wrist.
const std::vector<HandCollider>& HandColliders();
// Marker placement for selection code 0..15: bone and offset in the bone's space.
struct MarkerPlace {
    int bone;
    dx::Vector3 offset;
    float size;
};
MarkerPlace MarkerFor(int code);

}  // namespace dexilo::content
