#pragma once
// Puts the shared hand rig into a scene: one scene object per bone (named as the rig), one skinned
// model per style under the wrist (only one shown at a time), and the selection colliders.
#include <array>
#include <vector>

#include "content/hand/HandMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

namespace dexilo::content {

// Keeps the rig's twist bones (HandRig::twists) following their sources after the posing behaviour
// has turned the joints, before the frame is drawn.
class TorsioneMano : public dx::Behaviour {
    DX_REFLECTED(TorsioneMano)
  public:
    std::vector<dx::Ref<dx::SceneObject>> bones;  // the rig's bones in rig order
    void LateUpdate() override;
};

// Builds its object's hand model the first time the object is shown, so a scene pays only for the
// models someone looks at.
class ModelloMano : public dx::Behaviour {
    DX_REFLECTED(ModelloMano)
  public:
    int stile = 0;  // HandStyle
    void OnEnable() override;
};

struct HandInstance {
    std::vector<dx::SceneObject*> bones;                     // in rig order; bones[0] is the wrist "polso"
    std::array<dx::SceneObject*, kHandStyleCount> models{};  // "Mano0".."Mano3"
    std::array<dx::SkinnedMeshRenderer*, kHandStyleCount> renderers{};
    std::vector<dx::SceneObject*> colliders;  // in HandColliders() order
    TorsioneMano* torsione = nullptr;         // on the wrist's object
    dx::SceneObject* bone(std::string_view name) const;
};

// The hand's mount under the view pivot: local Euler angles of the node that holds the hand, and the
// point of the hand (wrist space, scene units) that sits on the pivot, so turning the pivot turns the
// hand in place. Fitted by rendering the built-in poses with their fixed pivot angles and camera
// offsets: every pose keeps the whole hand and the wrist in frame, and the gestures face the viewer
// (the ring of "OK", the raised thumb, the spread of "V" and "shaka", the horns of "spider", the split
// fingers of "spook", the swan's neck upright).
inline constexpr dx::Vector3 kHandRootEuler{37.7f, 197.6f, 66.9f};
inline constexpr dx::Vector3 kHandRootCentre{0.14f, 0.25f, 0.17f};

// Builds the rig under `parent`, in the relaxed pose. `skin` is the first material of every model;
// colliders go on `selectionLayer`. Model 0 is shown and built now, the others when first shown.
HandInstance BuildHand(dx::SceneNode* parent, const dx::MaterialPtr& skin, int selectionLayer);

}  // namespace dexilo::content
