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

// Local Euler angles for the node that holds the hand under the view pivot: the back of the hand
// towards a camera looking along +Z, turned 20 degrees as the wrist chain's rest is. The built-in
// poses' pivot angles frame the hand from there (the thumb up in "thumbs up", the index pointing
// across the picture in "pointing").
inline constexpr dx::Vector3 kHandRootEuler{0, 20, 0};

// Builds the rig under `parent`, in the relaxed pose. `skin` is the first material of every model;
// colliders go on `selectionLayer`. Model 0 is shown and built now, the others when first shown.
HandInstance BuildHand(dx::SceneNode* parent, const dx::MaterialPtr& skin, int selectionLayer);

}  // namespace dexilo::content
